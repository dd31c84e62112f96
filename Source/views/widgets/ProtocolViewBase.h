// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common window of the protocol views (sawmill, industrial wood): the import list (files and
// their truckloads) or the truckload list with its filter bar on top, the tabs of the current
// truckload below. What differs between the families is data (ProtocolViewDescription) and the tabs
// a family adds (insertTruckloadTab); what a family prints is its view's, where it goes (the preview)
// and the word when there is nothing to print are common.
#include "grid/GridColumn.h"
#include "reports/data/PrintJob.h"
#include "ui/widgets/DockedView.h"
#include "views/ProtocolQueries.h"

#include <QWidget>

class QSplitter;
class QTabWidget;

namespace wzx {

class ErrorReportTab;
class OtherProgramNote;
class ProtocolFilterBar;
class TCCDBGrid;
class TDataSource;
class TQuery;
class TruckloadTab;

struct ProtocolViewDescription
{
    views::ProtocolFamily family;
    QString formName;                  // "WZXDATSAEGE_Form"
    QString measurementName;           // component base name: "XMLVERMESSSAGE" (_Query, _Grid)
    QList<TColumn> measurementColumns; // the measurement table's grid (measurementGridColumns)
    QString measurementEmptyNote;      // shown on an empty measurement table: "Keine Stämme."
    bool convertDates = true;          // Lieferdatum/Messdatum as DD.MM.YYYY HH:MM (else as stored)
    bool joinTextLineBreaks = true;    // explanation texts on one line (else as stored)
    QString ehCaption;                 // caption of the hidden column COLINDEXEH
    bool volumeSumShown = true;        // the column "Summe" (FF_SUMMEFM, filled from a sawmill field only)
    QString printMenu;                 // "Druck_Popup", "DruckInd_Popup"
    // Splitter1 (lists above the tabs) accepts a new size only above its minimum of 100, as
    // Splitter2 always does; without the rule a part may be exactly 100 pixels.
    bool splitter1ResizeRule = true;
};

// The measurement table's grid: the shown fields with their captions in order, the first (the
// record number) the only sortable one, then the hidden ones.
QList<TColumn> measurementGridColumns(const QList<std::pair<const char *, const char *>> &shown,
                                      const QList<std::pair<const char *, const char *>> &hidden);

class ProtocolViewBase : public QWidget, public DockedView
{
    Q_OBJECT
public:
    ProtocolViewBase(const ProtocolViewDescription &description, QWidget *parent = nullptr);
    ~ProtocolViewBase() override;

    // DockedView
    QWidget *viewWidget() override { return this; }
    void enterPath(const ViewEntry &entry) override;
    ViewCommands commands() const override;
    void deleteRecord() override { DeleteImportFile(); }
    void SetCheckMode(bool check, bool switchPage) override;
    // A printout of the family's menu through the printout catalogue: the current truckload of the
    // active list, its marked ones or all truckloads, as the catalogue says; in the preview.
    void print(Printout printout) override;
    void refresh() override { rereadKeepingPlace(); }

    // Import mode (files of the imports and their truckloads) or truckload mode (all truckloads).
    void SetImportMode(bool import);
    bool ImportMode() const { return m_importMode; }
    bool CheckMode() const { return m_checkMode; }
    // Asks "Sind Sie sicher?" and deletes the current import row's file with all its truckloads.
    void DeleteImportFile();
    // Runs the filter of the import bar or the truckload bar.
    void FilterImport();
    void FilterMess();
    // Runs the queries of the active tab, and only those.
    void OpenPage();

    // The truckloads chosen for printing: the marked rows of the active truckload list in marking
    // order, or its current row when none is marked; empty for an empty list.
    QList<qint64> CollectSelection();
    // FF_ID of the current row of the active truckload list; 0 when there is none.
    qint64 currentTruckloadId() const;

    // Components, by their names in the form.
    TQuery *KUNDE_Query() const { return m_kunde; }
    TQuery *FORMAT_Query() const { return m_format; }
    TQuery *IMPORTDATEI_Query() const { return m_importDatei; }
    TQuery *IMPORTFUHR_Query() const { return m_importFuhr; }
    TQuery *FUHREN_Query() const { return m_fuhren; }
    TQuery *DATEN_Query() const { return m_daten; }
    TQuery *DETPROTNR_Query() const { return m_detProtNr; }
    TQuery *DETPROT_Query() const { return m_detProt; }
    TQuery *measurementQuery() const { return m_measurement; }
    TCCDBGrid *IMPORTDATEI_Grid() const { return m_importDateiGrid; }
    TCCDBGrid *IMPORTFUHR_Grid() const { return m_importFuhrGrid; }
    TCCDBGrid *FUHREN_Grid() const { return m_fuhrenGrid; }
    TCCDBGrid *dataGrid(const QString &objectName) const;
    TCCDBGrid *DETPROTNR_Grid() const { return m_detProtNrGrid; }
    TCCDBGrid *DETPROT_Grid() const { return m_detProtGrid; }
    TCCDBGrid *measurementGrid() const { return m_measurementGrid; }
    ProtocolFilterBar *importFilterBar() const { return m_importBar; }
    ProtocolFilterBar *truckloadFilterBar() const { return m_messBar; }
    QTabWidget *PC() const { return m_pc; }
    QWidget *page(const QString &objectName) const;
    ErrorReportTab *errorReportTab() const { return m_errorTab; }
    TQuery *activeTruckloadList() const;
    TCCDBGrid *activeTruckloadGrid() const;

    // Where a prepared printout goes; the preview unless replaced.
    void setShowReport(ShowReport show) { m_show = std::move(show); }

protected:
    const ShowReport &showReport() const { return m_show; }
    // Adds a tab of the family before "Fehlerreport"; it follows the active truckload list.
    void insertTruckloadTab(QWidget *page, TruckloadTab *tab, const QString &objectName, const QString &caption);
    const ProtocolViewDescription &description() const { return m_description; }

private:
    void buildLists();
    void buildPages();
    QWidget *addPage(QWidget *content, const QString &objectName, const QString &caption);
    TCCDBGrid *makeValueGrid(const QString &objectName, TDataSource *source, QWidget *parent);
    void prepareValueQuery(TQuery *query);
    void applyCheckMode(bool check, bool switchPage);
    void fillLookupLists();
    void bindTruckloadQueries(TDataSource *list);
    void closeTruckloadQueries();
    void reopenImportList();
    void followDataEvents();
    // Imported data changed: the lookup lists and the list of the present mode are read again.
    void followDataChange();
    // Another program changed it: read at once keeping the place, or say so while the user works.
    void followOtherProgram(bool emptied);
    // F5 and another program's change: followDataChange, then the lists' current rows, marks and scroll
    // positions as they were.
    void rereadKeepingPlace();
    // The customer and format lists read again; a choice that is still listed stays.
    void reloadLookupLists();

    ProtocolViewDescription m_description;
    bool m_importMode = false;
    bool m_checkMode = false;
    bool m_modeSet = false;
    bool m_switchingPages = false;
    bool m_lookupsFilled = false;

    TQuery *m_kunde, *m_format, *m_importDatei, *m_importFuhr, *m_fuhren;
    TQuery *m_daten, *m_detProtNr, *m_detProt, *m_measurement;
    TDataSource *m_importDateiDs, *m_importFuhrDs, *m_fuhrenDs, *m_datenDs, *m_detProtNrDs, *m_detProtDs,
        *m_measurementDs;

    OtherProgramNote *m_otherProgramNote = nullptr;
    QWidget *m_pMain = nullptr;
    QWidget *m_pImport = nullptr;
    QWidget *m_pMessprotokolle = nullptr;
    QSplitter *m_splitter1 = nullptr;
    QSplitter *m_splitter2 = nullptr;
    ProtocolFilterBar *m_importBar = nullptr;
    ProtocolFilterBar *m_messBar = nullptr;
    TCCDBGrid *m_importDateiGrid = nullptr;
    TCCDBGrid *m_importFuhrGrid = nullptr;
    TCCDBGrid *m_fuhrenGrid = nullptr;
    QList<TCCDBGrid *> m_dataGrids;
    TCCDBGrid *m_detProtNrGrid = nullptr;
    TCCDBGrid *m_detProtGrid = nullptr;
    TCCDBGrid *m_measurementGrid = nullptr;
    QTabWidget *m_pc = nullptr;
    ErrorReportTab *m_errorTab = nullptr;
    QList<std::pair<QWidget *, TruckloadTab *>> m_truckloadTabs;   // sheet and tab, error report included
    ShowReport m_show;
};

} // namespace wzx
