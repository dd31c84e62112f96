// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/widgets/AnalyseFilterBar.h"

#include "grid/widgets/TCCDBDateTimePicker.h"
#include "common/UserSettings.h"
#include "evaluation/QuickPeriods.h"
#include "ui/widgets/FilterLookupBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <utility>

namespace wzx {

AnalyseFilterBar::AnalyseFilterBar(QWidget *parent)
    : QWidget(parent)
    , m_from(new TCCDBDateTimePicker(this))
    , m_to(new TCCDBDateTimePicker(this))
    , m_run(new QPushButton(QStringLiteral("..."), this))
    , m_period(new QToolButton(this))
{
    setObjectName(QStringLiteral("pFilter"));
    m_from->setObjectName(QStringLiteral("Von_DTP"));
    m_to->setObjectName(QStringLiteral("Bis_DTP"));
    m_run->setObjectName(QStringLiteral("Filtern_Btn"));
    m_run->setFixedWidth(28);
    m_run->setAutoDefault(false);
    m_run->setToolTip(QStringLiteral("Filter anwenden"));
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
    m_period->setObjectName(QStringLiteral("Zeitraum_Btn"));
    m_period->setText(QStringLiteral("Zeitraum"));
    m_period->setToolTip(QStringLiteral("Einen Zeitraum wählen und filtern"));
    m_period->setPopupMode(QToolButton::InstantPopup);
    auto *periods = new QMenu(m_period);
    periods->setObjectName(QStringLiteral("Zeitraum_Popup"));
    for (const evaluation::QuickPeriod &period : evaluation::quickPeriods(QDate::currentDate())) {
        QAction *entry = periods->addAction(period.caption);
        // The period is computed when chosen: a window left open over midnight at a month's end is right.
        const QString caption = period.caption;
        connect(entry, &QAction::triggered, this, [this, caption] {
            for (const evaluation::QuickPeriod &p : evaluation::quickPeriods(QDate::currentDate())) {
                if (p.caption == caption) {
                    m_from->setDate(p.from);
                    m_to->setDate(p.to);
                }
            }
            emit filterRequested();
        });
    }
    m_period->setMenu(periods);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), this), 0, 0);
    grid->addLayout(range, 0, 1);
    const QList<evaluation::PartyFilter> &parties = evaluation::partyFilters();
    for (qsizetype i = 0; i < parties.size(); ++i) {
        auto *box = new TFilterLookupBox(this);
        box->setObjectName(QLatin1String(parties[i].comboName));
        box->setMinimumContentsLength(18);
        box->setDropDownWidth(300);
        box->setEmptyEntry(true);
        const int row = i < 2 ? 0 : 1;
        const int column = i < 2 ? 2 + 2 * int(i) : 2 * int(i - 2);
        grid->addWidget(new QLabel(QString::fromUtf8(parties[i].label), this), row, column);
        grid->addWidget(box, row, column + 1);
        m_parties << box;
    }
    auto *run = new QHBoxLayout;
    run->addWidget(m_run);
    run->addWidget(m_period);
    run->addStretch(1);
    grid->addLayout(run, 1, 5);
    grid->setColumnStretch(6, 1);
    connect(m_run, &QPushButton::clicked, this, &AnalyseFilterBar::filterRequested);
    connect(this, &AnalyseFilterBar::filterRequested, this, &AnalyseFilterBar::remember);
}

namespace {
const QString kMemory = QStringLiteral("Auswertung");
}

void AnalyseFilterBar::remember() const
{
    UserSettings::setEvaluationPeriod({m_from->date(), m_to->date()});
    QVariantMap values;
    for (const TFilterLookupBox *box : m_parties)
        values.insert(box->objectName(), box->value());
    UserSettings::setFilters(kMemory, values);
}

bool AnalyseFilterBar::restorePeriod()
{
    const std::optional<UserSettings::Period> period = UserSettings::evaluationPeriod();
    if (!period)
        return false;
    m_from->setDate(period->from);
    m_to->setDate(period->to);
    return true;
}

// Once: later refills of the lists keep what the user chose since.
void AnalyseFilterBar::restoreParties()
{
    if (std::exchange(m_partiesRestored, true))
        return;
    const QVariantMap values = UserSettings::filters(kMemory);
    for (TFilterLookupBox *box : m_parties)
        box->choose(values.value(box->objectName()).toString());
}

evaluation::ListFilter AnalyseFilterBar::filter() const
{
    evaluation::ListFilter f{m_from->date(), m_to->date(), {}};
    for (const TFilterLookupBox *box : m_parties)
        f.parties << box->value();
    return f;
}

} // namespace wzx
