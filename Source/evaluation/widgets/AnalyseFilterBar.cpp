// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/widgets/AnalyseFilterBar.h"

#include "grid/widgets/TCCDBDateTimePicker.h"
#include "ui/widgets/FilterLookupBox.h"

#include <QGridLayout>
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
    // A narrow fixed button for "..."; autoDefault is off, so in a dialog it does not become the
    // default button when it gets focus.
    m_run->setFixedWidth(28);
    m_run->setAutoDefault(false);
    m_run->setToolTip(QStringLiteral("Filtern"));
    for (TCCDBDateTimePicker *picker : {m_from, m_to})
        picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28);

    // Two rows, so that every caption, date and party stays readable in a narrow window: the dates
    // with "Sägewerk" and "ÜN-Stelle", then "Frächter", "Lieferant" and "...".
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    auto *range = new QHBoxLayout;
    range->setSpacing(4);
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("-"), this));
    range->addWidget(m_to);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), this), 0, 0);
    grid->addLayout(range, 0, 1);
    const QList<evaluation::PartyFilter> &parties = evaluation::partyFilters();
    for (qsizetype i = 0; i < parties.size(); ++i) {
        auto *box = new TFilterLookupBox(this);
        box->setObjectName(QLatin1String(parties[i].comboName));
        box->setMinimumContentsLength(18);
        box->setDropDownWidth(300);
        // Tracing the placement: filters 0 and 1 go on row 0 at columns 2/3 and 4/5 after the
        // dates; filters 2 and 3 go on row 1 at columns 0/1 and 2/3.
        const int row = i < 2 ? 0 : 1;
        const int column = i < 2 ? 2 + 2 * int(i) : 2 * int(i - 2);
        grid->addWidget(new QLabel(QString::fromUtf8(parties[i].label), this), row, column);
        grid->addWidget(box, row, column + 1);
        m_parties << box;
    }
    auto *run = new QHBoxLayout;
    run->addWidget(m_run);
    run->addStretch(1);
    // The "..." button sits on row 1 in column 5, and column 6 takes all spare width so the fields
    // stay packed to the left.
    grid->addLayout(run, 1, 5);
    grid->setColumnStretch(6, 1);
    // The bar only signals; whoever listens runs the filter, reading it through filter().
    connect(m_run, &QPushButton::clicked, this, &AnalyseFilterBar::filterRequested);
}

evaluation::ListFilter AnalyseFilterBar::filter() const
{
    // The parties start empty and receive one value per box in the order of m_parties; an empty
    // value later adds no condition.
    evaluation::ListFilter f{m_from->date(), m_to->date(), {}};
    for (const TFilterLookupBox *box : m_parties)
        f.parties << box->value();
    return f;
}

} // namespace wzx
