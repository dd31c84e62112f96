// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "evaluation/EvaluationQueries.h"

#include <QWidget>

class QPushButton;
class QToolButton;

namespace wzx {

class TCCDBDateTimePicker;
class TFilterLookupBox;

// The evaluation view's filter bar (pFilter): "Datum" Von_DTP "-" Bis_DTP, then "Sägewerk",
// "ÜN-Stelle", "Frächter" and "Lieferant" with a drop-down list each that accepts only its listed
// values (Delete clears the choice), and "..." (Filtern_Btn), which asks for the filter to run.
// "Zeitraum" (Zeitraum_Btn) offers this month, the last month and this year and runs the filter.
// The period and the parties last filtered by are remembered for the user (UserSettings).
class AnalyseFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit AnalyseFilterBar(QWidget *parent = nullptr);

    evaluation::ListFilter filter() const;
    TCCDBDateTimePicker *fromPicker() const { return m_from; }
    TCCDBDateTimePicker *toPicker() const { return m_to; }
    // The party lists in the order of evaluation::partyFilters().
    const QList<TFilterLookupBox *> &partyBoxes() const { return m_parties; }
    QPushButton *filterButton() const { return m_run; }
    QToolButton *periodButton() const { return m_period; }

    // The remembered period, if any (at creation); the remembered parties once the lists are filled.
    bool restorePeriod();
    void restoreParties();

signals:
    void filterRequested();

private:
    void remember() const;
    TCCDBDateTimePicker *m_from;
    TCCDBDateTimePicker *m_to;
    QList<TFilterLookupBox *> m_parties;
    QPushButton *m_run;
    QToolButton *m_period;
    bool m_partiesRestored = false;
};

} // namespace wzx
