// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/ReportDataset.h"

namespace wzx::reports {

namespace {
quint64 nextStamp()
{
    // One counter for all datasets, so a re-opened master never repeats a stamp a detail saw.
    static quint64 stamp = 0;
    return ++stamp;
}
} // namespace

ReportDataset::ReportDataset(QString userName) : m_userName(std::move(userName)) {}

ReportDataset::~ReportDataset() = default;

void ReportDataset::open()
{
    if (m_master)
        m_master->refresh();
    doOpen();
    takeOpenedState();
}

void ReportDataset::takeOpenedState()
{
    m_fieldNames = readFieldNames();
    m_fieldIndex.clear();
    m_spelledIndex.clear();
    for (int i = 0; i < m_fieldNames.size(); ++i)
        m_fieldIndex.insert(m_fieldNames[i].toUpper(), i);
    m_row = countRows() > 0 ? 0 : -1;
    m_moveStamp = nextStamp();
    m_seenMasterStamp = m_master ? m_master->moveStamp() : 0;
    m_adopted = true;
}

void ReportDataset::close()
{
    if (isActive())
        doClose();
    m_adopted = false;
    m_row = -1;
    m_moveStamp = nextStamp();
}

void ReportDataset::refresh()
{
    if (m_master)
        m_master->refresh();
    if (!isActive() || (m_master && m_master->moveStamp() != m_seenMasterStamp))
        open();
    else if (!m_adopted)
        takeOpenedState();   // opened by its owner before the report ran
}

void ReportDataset::setCurrentRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    m_moveStamp = nextStamp();
}

int ReportDataset::fieldIndex(const QString &name) const
{
    // A template names each field the same way on every row: its spelling is looked up once.
    if (const auto spelled = m_spelledIndex.constFind(name); spelled != m_spelledIndex.cend())
        return spelled.value();
    const int index = m_fieldIndex.value(name.toUpper(), -1);
    m_spelledIndex.insert(name, index);
    return index;
}

QVariant ReportDataset::value(const QString &field) const
{
    return value(fieldIndex(field));
}

QVariant ReportDataset::value(int column) const
{
    if (column < 0 || !hasCurrentRow())
        return QVariant();
    return readValue(m_row, column);
}

} // namespace wzx::reports
