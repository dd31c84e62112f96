// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/QueryReportDataset.h"

#include "data/dataset/TQuery.h"
#include "reports/engine/ReportError.h"

namespace wzx {

QueryReportDataset::QueryReportDataset(const QString &userName, TQuery *query)
    : reports::ReportDataset(userName)
    , m_query(query)
{}

// Any failure while opening comes back as a ReportError that names the dataset. m_open is cleared
// first, so a throw from any step leaves the dataset reported as closed.
void QueryReportDataset::doOpen()
{
    m_open = false;
    if (!m_query)
        throw reports::ReportError(QStringLiteral("Datensatz %1: keine Abfrage").arg(userName()));
    try {
        if (!m_query->isActive())
            m_query->open();
        // Every row is read before the report asks for a count, since countRows answers with the
        // query's fetchedCount.
        m_query->fetchAll();
    } catch (const std::exception &e) {
        throw reports::ReportError(QStringLiteral("Datensatz %1: %2").arg(userName(), QString::fromUtf8(e.what())));
    }
    // The flag follows the query's own state after opening rather than being set to true
    // unconditionally.
    m_open = m_query->isActive();
}

void QueryReportDataset::doClose() { m_open = false; }

// QPointer becomes null when the TQuery object is destroyed, so a deleted query reads as inactive,
// with zero rows, no field names and null values.
bool QueryReportDataset::isActive() const { return m_open && m_query && m_query->isActive(); }

int QueryReportDataset::countRows() const { return m_query ? m_query->fetchedCount() : 0; }

QStringList QueryReportDataset::readFieldNames() const
{
    QStringList names;
    if (m_query)
        for (const TField *f : m_query->fields())
            names << f->fieldName();
    return names;
}

QVariant QueryReportDataset::readValue(int row, int column) const
{
    return m_query ? m_query->valueAt(row, column) : QVariant();
}

} // namespace wzx
