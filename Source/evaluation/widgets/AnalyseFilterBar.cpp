// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/widgets/AnalyseFilterBar.h"

#include "grid/widgets/TCCDBDateTimePicker.h"
#include "views/widgets/ProtocolFilterBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace wzx {

AnalyseFilterBar::AnalyseFilterBar(QWidget *parent)
    : QWidget(parent)
    , m_from(new TCCDBDateTimePicker(this))
    , m_to(new TCCDBDateTimePicker(this))
    , m_run(new QPushButton(QStringLiteral("..."), this))
{
    setObjectName(QStringLiteral("pFilter"));
    m_from->setObjectName(QStringLiteral("Von_DTP"));
    m_to->setObjectName(QStringLiteral("Bis_DTP"));
    m_run->setObjectName(QStringLiteral("Filtern_Btn"));
    m_run->setFixedWidth(28);
    m_run->setAutoDefault(false);
    m_run->setToolTip(QStringLiteral("Filtern"));
    for (TCCDBDateTimePicker *picker : {m_from, m_to})
        picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("Datum"), this));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("-"), this));
    row->addWidget(m_to);
    for (const evaluation::PartyFilter &party : evaluation::partyFilters()) {
        auto *box = new TFilterLookupBox(this);
        box->setObjectName(QLatin1String(party.comboName));
        box->setMinimumContentsLength(12);
        box->setDropDownWidth(250);
        row->addSpacing(6);
        row->addWidget(new QLabel(QString::fromUtf8(party.label), this));
        row->addWidget(box, 1);
        m_parties << box;
    }
    row->addSpacing(6);
    row->addWidget(m_run);
    connect(m_run, &QPushButton::clicked, this, &AnalyseFilterBar::filterRequested);
}

evaluation::ListFilter AnalyseFilterBar::filter() const
{
    evaluation::ListFilter f{m_from->date(), m_to->date(), {}};
    for (const TFilterLookupBox *box : m_parties)
        f.parties << box->value();
    return f;
}

} // namespace wzx
