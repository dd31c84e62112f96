// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The evaluation view "Analyser", docked at "Messprotokolle": every truckload row of every run and
// family, filtered by measuring date and four parties; for the current truckload its logs
// ("Protokoll detailliert") and its sums by species, quality and diameter class ("Protokoll
// summiert"); for the marked truckloads their class sums ("Summenprotokoll") and charts ("Grafik").
// Its own menu bar holds the check window, the emptying of the database, the four evaluation prints
// and the master-data editors.
//
// Files: AnalyseForm.cpp (components and layout), AnalyseFormList.cpp (filter, lists, selection,
// tabs, emptying), AnalyseMenu.cpp (the menu and what its entries run), AnalyseFilterBar,
// SummaryTab, AnalyseColumns; the SQL is in evaluation/EvaluationQueries.
#include "evaluation/EvaluationQueries.h"
#include "reports/data/PrintJob.h"
#include "reports/data/Printouts.h"
#include "ui/widgets/DockedView.h"

#include <QWidget>
#include <memory>

class QMenuBar;
class QSplitter;
class QTabWidget;

namespace wzx {

class AnalyseFilterBar;
class OtherProgramNote;
class EvaluationChartsTab;
class QualityTab;
class SummaryTab;
class TCCDBGrid;
class TDataSource;
class TQuery;

class TAnalyse_Form : public QWidget, public DockedView
{
    Q_OBJECT
public:
    explicit TAnalyse_Form(QWidget *parent = nullptr);
    ~TAnalyse_Form() override;

    // DockedView
    QWidget *viewWidget() override { return this; }
    void aboutToClose() override;
    void refresh() override { rereadKeepingPlace(); }

    // The list anew from the filter bar; the marks go, the visible tab follows.
    void ApplyFilter();
    // The four party lists anew from the truckload rows; none chosen.
    void RefreshFilterLists();
    // FF_ID of the marked truckloads in marking order, or of the current one when none is marked;
    // empty for an empty list. The list does not move. SelectionIdList() joins the last result.
    QList<qint64> CollectSelection();
    QString SelectionIdList() const;
    // Runs the queries of the visible tab, and only those.
    void OpenPage();
    // True while the species of the current truckload are read ("Protokoll summiert" visible).
    bool SpeciesFlag() const;

    // "Sammeln" and "Aktualisieren" of "Summenprotokoll".
    void Sammeln();
    void RefreshSummary();
    // "Datenbank entleeren": "Sind Sie sicher?", then every import run goes (backup first), the
    // database is compacted and the view shows the empty lists.
    void EmptyDatabase();

    // The four prints of "Auswertungen".
    void PrintTruckloadEvaluation();
    void PrintSingleLogs();
    void PrintAssortment();
    void PrintImportedTruckloads();
    // Where a prepared print goes; the preview unless replaced.
    void setShowReport(ShowReport show) { m_show = std::move(show); }

    // Components, by their names in the form.
    TQuery *WZXFILE_Query() const { return m_wzxFile; }
    TQuery *FPLIST1_Query() const { return m_fplist1; }
    TDataSource *WZXFILE_DS() const { return m_wzxFileDs; }
    TCCDBGrid *WZXFILE_Grid() const { return m_wzxFileGrid; }
    TCCDBGrid *FPLIST1_Grid() const { return m_fplist1Grid; }
    AnalyseFilterBar *filterBar() const { return m_filterBar; }
    QualityTab *qualityTab() const { return m_quality; }
    SummaryTab *summaryTab() const { return m_summary; }
    EvaluationChartsTab *chartsTab() const { return m_charts; }
    QTabWidget *PC() const { return m_pc; }
    QWidget *page(const QString &objectName) const;
    QMenuBar *MainMenu() const { return m_menu; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void buildPages();
    void closeDetails();
    void updateCharts();
    // The data module's events: the class views rebuilt, imported data changed.
    void followDataEvents();
    void beforeClassViewsChange();
    void afterClassViewsChange();
    void followDataChange();
    // Another program changed the data: read at once keeping the place, or say so while the user works.
    void followOtherProgram(bool emptied);
    // F5 and another program's change: the party lists, and the list with the filter it was read with,
    // its current row, marks and scroll position as they were.
    void rereadKeepingPlace();
    void openCheckWindow(bool startImport);
    void closeView();
    // A printout of the catalogue over the list: its current row, its marks, its text; show: where the
    // job goes instead of m_show.
    void printFromCatalog(Printout printout, const ShowReport &show = {});

    TQuery *m_wzxFile;
    TQuery *m_fplist1;
    TDataSource *m_wzxFileDs;
    TDataSource *m_fplist1Ds;
    QMenuBar *m_menu = nullptr;
    AnalyseFilterBar *m_filterBar = nullptr;
    OtherProgramNote *m_otherProgramNote = nullptr;
    TCCDBGrid *m_wzxFileGrid = nullptr;
    QSplitter *m_splitter1 = nullptr;
    QTabWidget *m_pc = nullptr;
    TCCDBGrid *m_fplist1Grid = nullptr;
    QualityTab *m_quality = nullptr;
    SummaryTab *m_summary = nullptr;
    EvaluationChartsTab *m_charts = nullptr;
    ShowReport m_show;
    QList<qint64> m_selection;
    evaluation::ListFilter m_applied;   // the filter the list was read with
    bool m_chartsPending = false;
    bool m_closing = false;
    bool m_reopenAfterChange = false;   // the list was open when an emptying closed it
    int m_dataChanges = 0;              // imported-data events followed so far
};

} // namespace wzx
