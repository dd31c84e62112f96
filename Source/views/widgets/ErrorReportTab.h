// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintQueries.h"
#include "ui/widgets/TruckloadTab.h"

#include <QWidget>

namespace wzx {

class PlausibilityList;
class TCCDBGrid;
class TDataSource;
class TQuery;

// The tab "Fehlerreport": every distinct faulty value (kind 1), "NV" (2) and "KA" (3) of the current
// truckload once, with its Position: the record numbers of the logs or positions that carry it, or
// the explanation of the node. The list keeps the statement's order (not re-sortable); its rows are
// told apart by kind and smallest value row, since field names repeat. Below it the section
// "Plausibilität" with the audit's findings of the truckload.
class ErrorReportTab : public QWidget, public TruckloadTab
{
    Q_OBJECT
public:
    ErrorReportTab(PrintFamily family, QWidget *parent = nullptr);
    ~ErrorReportTab() override;

    void bindTo(TDataSource *truckloads) override;
    void openTab() override;
    void closeTab() override;

    TQuery *FEHLERREPORT_Query() const { return m_query; }
    TCCDBGrid *FEHLERREPORT_Grid() const { return m_grid; }
    // The section "Plausibilität": the audit's findings of the same truckload.
    PlausibilityList *plausibilityList() const { return m_plausibility; }

private:
    QString position(TQuery *query) const;

    PrintFamily m_family;
    TQuery *m_query;
    TDataSource *m_ds;
    TCCDBGrid *m_grid;
    PlausibilityList *m_plausibility = nullptr;
    TDataSource *m_truckloads = nullptr;
};

} // namespace wzx
