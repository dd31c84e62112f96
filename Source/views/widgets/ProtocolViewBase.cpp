// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol view's components and layout; its behaviour is in ProtocolViewModes.cpp.
#include "views/widgets/ProtocolViewBase.h"

#include "data/MainDataModule.h"
#include "common/UserInteraction.h"
#include "data/ChangeWatch.h"
#include "data/MainDataModule.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "reports/data/PrintEstimate.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/PrintRun.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormHelpers.h"
#include "views/ProtocolRules.h"
#include "ui/widgets/EmptyListNote.h"
#include "ui/widgets/OriginalAction.h"
#include "ui/widgets/OtherProgramNote.h"
#include "views/widgets/ErrorReportTab.h"
#include "views/widgets/ProtocolFilterBar.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wzx {

namespace {

// Both splitters keep a part at least this high or wide; a splitter with the resize rule accepts a
// new size only above it.
constexpr int kSplitterMinimum = 100;

// Every query runs on the main data module's handle and is deleted with its parent.
TQuery *makeQuery(const QString &name, const QStringList &sql, QObject *parent)
{
    auto *q = new TQuery(MainDataModule()->handle(), parent);
    q->setObjectName(name);
    q->setSql(sql);
    return q;
}

// Creates a grid already bound to source; the caller sets the columns.
TCCDBGrid *makeGrid(const QString &name, TDataSource *source, QWidget *parent)
{
    auto *grid = new TCCDBGrid(parent);
    grid->setObjectName(name);
    grid->setDataSource(source);
    return grid;
}

// Moves each child into a new panel with no margins or spacing. A filter bar gets stretch 0 and
// keeps its height; any other child gets stretch 1 and shares the rest.
QWidget *vertical(QWidget *parent, std::initializer_list<QWidget *> children)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *child : children) {
        child->setParent(panel);
        layout->addWidget(child, qobject_cast<ProtocolFilterBar *>(child) ? 0 : 1);
    }
    return panel;
}

} // namespace

// Shown columns come first in their given order, then the hidden ones. The first shown column is
// 50 wide and the only sortable one, and a field ending in _HA_EAN_CODE is 115 wide even when it
// comes first. For shown {A, X_HA_EAN_CODE, B}: A is 50 wide and sortable, X_HA_EAN_CODE is 115
// wide, and B keeps the default width; X_HA_EAN_CODE and B are unsortable.
QList<TColumn> measurementGridColumns(const QList<std::pair<const char *, const char *>> &shown,
                                      const QList<std::pair<const char *, const char *>> &hidden)
{
    QList<TColumn> columns;
    for (const auto &[field, caption] : shown) {
        TColumn c = TColumn::make(QLatin1String(field), QString::fromUtf8(caption));
        if (columns.isEmpty())
            c.width = 50;
        else
            c.unsortable();
        if (QLatin1String(field).endsWith(QLatin1String("_HA_EAN_CODE")))
            c.width = 115;   // thirteen digits
        columns << c;
    }
    for (const auto &[field, caption] : hidden)
        columns << TColumn::make(QLatin1String(field), QString::fromUtf8(caption)).hidden();
    return columns;
}

// Queries come first, then their data sources, then the panels, and last the data events, because
// followDataEvents connects handlers that open pages.
ProtocolViewBase::ProtocolViewBase(const ProtocolViewDescription &description, QWidget *parent)
    : QWidget(parent)
    , m_description(description)
    , m_show(previewShowReport(this))
{
    setObjectName(description.formName);
    const views::ProtocolFamily &family = description.family;

    m_kunde = makeQuery(QStringLiteral("KUNDE_Query"), views::kundeQuery(family), this);
    m_format = makeQuery(QStringLiteral("FORMAT_Query"), views::formatQuery(family), this);
    m_importDatei = makeQuery(QStringLiteral("IMPORTDATEI_Query"), views::importDateiQuery(family), this);
    m_importFuhr = makeQuery(QStringLiteral("IMPORTFUHR_Query"), views::importFuhrQuery(), this);
    m_fuhren = makeQuery(QStringLiteral("FUHREN_Query"), views::fuhrenQuery(family), this);
    m_daten = makeQuery(QStringLiteral("DATEN_Query"), views::datenQuery(), this);
    m_detProtNr = makeQuery(QStringLiteral("DETPROTNR_Query"), views::detProtNrQuery(family), this);
    m_detProt = makeQuery(QStringLiteral("DETPROT_Query"), views::detProtQuery(), this);
    // The measurement query and its grid take their name prefix from the description.
    m_measurement = makeQuery(description.measurementName + QStringLiteral("_Query"), views::measurementQuery(family), this);
    m_importDateiDs = new TDataSource(m_importDatei, this);
    m_importFuhrDs = new TDataSource(m_importFuhr, this);
    m_fuhrenDs = new TDataSource(m_fuhren, this);
    m_datenDs = new TDataSource(m_daten, this);
    m_detProtNrDs = new TDataSource(m_detProtNr, this);
    m_detProtDs = new TDataSource(m_detProt, this);
    m_measurementDs = new TDataSource(m_measurement, this);

    // A file appears once per customer of its truckloads.
    m_importDatei->setKeyFields({QStringLiteral("FF_FF_ID"), QStringLiteral("COLINDEXKUNDE")});
    // IMPORTFUHR follows the current file row; its FF_FF_ID parameter is bound as a 64-bit
    // integer.
    m_importFuhr->setMasterSource(m_importDateiDs);
    m_importFuhr->setParamType(QStringLiteral("FF_FF_ID"), QMetaType::LongLong);
    // DETPROT follows the current detail number in the same way, through N_ID.
    m_detProt->setMasterSource(m_detProtNrDs);
    m_detProt->setParamType(QStringLiteral("N_ID"), QMetaType::LongLong);
    // DATEN and DETPROT feed the value grids, which take the calculated FEHLER as their style
    // field.
    prepareValueQuery(m_daten);
    prepareValueQuery(m_detProt);
    // All data tabs share DATEN, so at each open the caption of the current tab chooses the nodes
    // NN1 and NN2. The handler needs m_pc, which exists only once buildPages has run.
    connect(m_daten, &TQuery::beforeOpen, this, [this](TQuery *q) {
        const views::DataTabNodes nodes = views::dataTabNodes(m_description.family, m_pc->tabText(m_pc->currentIndex()));
        q->setParamValue(QStringLiteral("NN1"), nodes.nn1);
        q->setParamValue(QStringLiteral("NN2"), nodes.nn2);
    });
    // With convertDates, the delivery and measurement dates of the truckload list are shown
    // through FormatDatum.
    if (description.convertDates) {
        for (const char *date : {"COLINDEXLIEFDAT", "COLINDEXMESSDAT"})
            m_fuhren->defineField(QLatin1String(date)).setOnGetText(
                [](const TField &, const QVariant &v) { return views::FormatDatum(v.toString()); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_otherProgramNote = new OtherProgramNote(this);
    layout->addWidget(m_otherProgramNote);
    m_splitter1 = new QSplitter(Qt::Vertical, this);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->setChildrenCollapsible(false);
    layout->addWidget(m_splitter1);
    // buildLists adds pMain to the splitter before buildPages adds PC, so the sizes below give the
    // lists 193 and the tabs 400.
    buildLists();
    buildPages();
    m_splitter1->setSizes({193, 400});
    // Only a description with a note text puts a note over the measurement grid.
    if (!description.measurementEmptyNote.isEmpty())
        new EmptyListNote(m_measurementGrid, description.measurementEmptyNote);
    PrepareForm(this);
    // Data events are connected last, once every widget and query they reach exists.
    followDataEvents();
}

// The view follows what changes under it, whoever changed it: the class views rebuilt (the quality
// tab lets go of them and reads the new class columns), imported data changed (the lists and the
// customer and format lists are read again).
void ProtocolViewBase::followDataEvents()
{
    // Without a data module the view follows no events.
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    // Truckload queries are closed before the class views change, and the current page is opened
    // again after they have changed.
    connect(dm, &TMainDataModule::classViewsAboutToChange, this, [this] { closeTruckloadQueries(); });
    connect(dm, &TMainDataModule::classViewsChanged, this, [this] { RunShowingErrors([this] { OpenPage(); }); });
    connect(dm, &TMainDataModule::importedDataChanged, this,
            [this] { RunShowingErrors([this] { followDataChange(); }); });
    // Changes made by another program arrive only through the ChangeWatch, if the module has one;
    // an emptied database is passed on as a flag.
    if (ChangeWatch *watch = ChangeWatch::of(dm)) {
        connect(watch, &ChangeWatch::dataChanged, this, [this](const SharedChange &change) {
            RunShowingErrors([this, change] { followOtherProgram(change.kind == SharedChange::Kind::DatabaseEmptied); });
        });
    }
}

// Marked truckloads are gathered only for a printout whose catalog scope is MarkedTruckloads;
// kLargePrintPages goes into the request as the askAbovePages limit.
void ProtocolViewBase::print(Printout printout)
{
    PrintRequest request;
    request.printout = printout;
    request.currentTruckload = currentTruckloadId();
    if (catalogEntry(printout).scope == PrintScope::MarkedTruckloads)
        request.markedTruckloads = CollectSelection();
    request.askAbovePages = kLargePrintPages;
    // Only PrintRefused is caught here; any other exception leaves print().
    try {
        runPrintout(m_importDatei->database(), request, m_show);
    } catch (const PrintRefused &refused) {
        // Nothing to print, or no class views: the view says why (an empty page or no preview at all
        // would leave the user guessing) and stays usable.
        if (refused.reason() == PrintRefused::Reason::NothingChosen)
            ShowInformation(refused.message({}));
        else
            ShowErrorMessage(refused.message(QStringLiteral("Konfiguration, Stärkeklassen")));
    }
}

ProtocolViewBase::~ProtocolViewBase()
{
    // The children go after this object: no list that goes may make a detail query run again.
    for (TDataSource *source : findChildren<TDataSource *>())
        source->blockSignals(true);
    for (TQuery *query : findChildren<TQuery *>())
        query->blockSignals(true);
}

// Adds FEHLER, an integer set for every row from ND_ERROR, ND_VALUE and ND_PFLICHT; makeValueGrid
// names it as the grid's style field.
void ProtocolViewBase::prepareValueQuery(TQuery *query)
{
    query->addCalcField(QStringLiteral("FEHLER"), TField::Kind::Integer);
    connect(query, &TQuery::calcFields, this, [](TQuery *q) {
        q->setValue(QStringLiteral("FEHLER"), views::CalcFehler(q->value(QStringLiteral("ND_ERROR")), q->value(QStringLiteral("ND_VALUE")),
                                                                q->value(QStringLiteral("ND_PFLICHT"))));
    });
    // With joinTextLineBreaks, COLINDEXTXT is shown through joinLineBreaks.
    if (m_description.joinTextLineBreaks)
        query->defineField(QStringLiteral("COLINDEXTXT")).setOnGetText(
            [](const TField &, const QVariant &v) { return views::joinLineBreaks(v.toString()); });
}

void ProtocolViewBase::buildLists()
{
    m_pMain = new QWidget(m_splitter1);
    m_pMain->setObjectName(QStringLiteral("pMain"));
    // The height is 100, or 101 with the resize rule, so the smallest height this part may take is
    // one that the rule accepts.
    m_pMain->setMinimumHeight(kSplitterMinimum + (m_description.splitter1ResizeRule ? 1 : 0));
    auto *mainLayout = new QVBoxLayout(m_pMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    m_importBar = new ProtocolFilterBar(ProtocolFilterBar::importNames(), m_pMain);
    m_importBar->setObjectName(QStringLiteral("pImportFilter"));
    // Each list comes back with the user's filter and sort at the next start.
    m_importBar->rememberAs(m_description.formName + QStringLiteral("/Import"));
    m_importDateiGrid = makeGrid(QStringLiteral("IMPORTDATEI_Grid"), m_importDateiDs, m_pMain);
    // Files are listed with the newest import first.
    m_importDateiGrid->setColumns({TColumn::make(QStringLiteral("FF_FILENAME"), QStringLiteral("Datei"), 170),
                                   TColumn::make(QStringLiteral("FC_DATUM"), QStringLiteral("Importdatum"), 135).sorted(SortDescending),
                                   TColumn::make(QStringLiteral("COLINDEXKUNDE"), QStringLiteral("Kunde"), 140),
                                   TColumn::make(QStringLiteral("COLINDEXFUHRENANZAHL"), QStringLiteral("Fuhranzahl"), 75),
                                   TColumn::make(QStringLiteral("COLINDEXVERSION"), QStringLiteral("Format/Version"), 130),
                                   TColumn::make(QStringLiteral("FF_FF_ID")).hidden()});
    m_importFuhrGrid = makeGrid(QStringLiteral("IMPORTFUHR_Grid"), m_importFuhrDs, m_pMain);
    m_importFuhrGrid->setColumns({TColumn::make(QStringLiteral("FF_FUHRNUMMER"), QStringLiteral("Fuhrnummer"), 110),
                                  TColumn::make(QStringLiteral("COLINDEXKUNDE"), QStringLiteral("Kunde"), 200),
                                  TColumn::make(QStringLiteral("FF_ID")).hidden(),
                                  TColumn::make(QStringLiteral("FF_FF_ID")).hidden()});
    new EmptyListNote(m_importDateiGrid, QStringLiteral("Keine Importdatei für diesen Filter."));
    new EmptyListNote(m_importFuhrGrid, QStringLiteral("Keine Fuhre."));
    m_splitter2 = new QSplitter(Qt::Horizontal, m_pMain);
    m_splitter2->setObjectName(QStringLiteral("Splitter2"));
    m_splitter2->setChildrenCollapsible(false);
    m_splitter2->addWidget(m_importDateiGrid);
    m_splitter2->addWidget(m_importFuhrGrid);
    // Both lists are at least 101 wide, just above kSplitterMinimum.
    m_importDateiGrid->setMinimumWidth(kSplitterMinimum + 1);
    m_importFuhrGrid->setMinimumWidth(kSplitterMinimum + 1);
    // Of a starting 1040 pixels, the files get 700 and the truckloads 340.
    m_splitter2->setSizes({700, 340});
    for (TCCDBGrid *grid : {m_importDateiGrid, m_importFuhrGrid})
        grid->setAutoSaveSorting(true);
    // The bar keeps its height and the two lists share the rest.
    m_pImport = vertical(m_pMain, {m_importBar, m_splitter2});
    m_pImport->setObjectName(QStringLiteral("pImport"));

    m_messBar = new ProtocolFilterBar(ProtocolFilterBar::truckloadNames(), m_pMain);
    m_messBar->setObjectName(QStringLiteral("pMessprotokolleFilter"));
    m_messBar->rememberAs(m_description.formName + QStringLiteral("/Fuhren"));
    m_fuhrenGrid = makeGrid(QStringLiteral("FUHREN_Grid"), m_fuhrenDs, m_pMain);
    // The sort mark sits on the column the list is ordered by: Messdatum (column 5) or Lieferdatum (4).
    TColumn delivered = TColumn::make(QStringLiteral("COLINDEXLIEFDAT"), QStringLiteral("Lieferdatum"), 115);
    TColumn measured = TColumn::make(QStringLiteral("COLINDEXMESSDAT"), QStringLiteral("Messdatum"), 115);
    (m_description.family.truckloadOrderColumn == 4 ? delivered : measured).sorted(SortDescending);
    TColumn volumeSum = TColumn::make(QStringLiteral("FF_SUMMEFM"), QStringLiteral("Summe"), 70);
    // The volume sum column is there in every view but visible only with volumeSumShown.
    if (!m_description.volumeSumShown)
        volumeSum.hidden();
    m_fuhrenGrid->setColumns({TColumn::make(QStringLiteral("FF_FUHRNUMMER"), QStringLiteral("Fuhrnummer"), 100),
                              delivered,
                              measured,
                              TColumn::make(QStringLiteral("FF_SAEGEWERK"), QStringLiteral("Kunde"), 190),
                              TColumn::make(QStringLiteral("FF_FRAECHTER"), QStringLiteral("Frächter"), 170),
                              volumeSum,
                              TColumn::make(QStringLiteral("FF_FILENAME"), QStringLiteral("Datei"), 160),
                              TColumn::make(QStringLiteral("COLINDEXVERSION"), QStringLiteral("Format/Version"), 130),
                              TColumn::make(QStringLiteral("FF_ID")).hidden(),
                              TColumn::make(QStringLiteral("FF_FF_ID")).hidden(),
                              TColumn::make(QStringLiteral("COLINDEXEH"), m_description.ehCaption).hidden()});
    // Both date columns are read-only, whether or not their text is converted.
    for (const char *date : {"COLINDEXLIEFDAT", "COLINDEXMESSDAT"})
        m_fuhren->defineField(QLatin1String(date)).setReadOnly(true);
    new EmptyListNote(m_fuhrenGrid, QStringLiteral("Keine Fuhre für diesen Filter."));
    m_fuhrenGrid->setAutoSaveSorting(true);
    // The original file of the current row, from the archive.
    const auto database = [] { return QSqlDatabase(MainDataModule()->handle()); };
    // Gives 0 when the list is closed or has no row.
    const auto currentId = [](TQuery *list, const char *field) {
        return list->isActive() && !list->isEmpty() ? list->value(QString::fromLatin1(field)).toLongLong() : qint64(0);
    };
    // Files are identified by FF_FF_ID, and truckloads in both lists by FF_ID.
    addOriginalAction(m_importDateiGrid, database, [this, currentId] { return currentId(m_importDatei, "FF_FF_ID"); });
    addOriginalAction(m_importFuhrGrid, database, [this, currentId] { return currentId(m_importFuhr, "FF_ID"); });
    addOriginalAction(m_fuhrenGrid, database, [this, currentId] { return currentId(m_fuhren, "FF_ID"); });
    m_pMessprotokolle = vertical(m_pMain, {m_messBar, m_fuhrenGrid});
    m_pMessprotokolle->setObjectName(QStringLiteral("pMessprotokolle"));
    mainLayout->addWidget(m_pImport);
    mainLayout->addWidget(m_pMessprotokolle);
    // The import panel shows at first, and the truckload panel is hidden.
    m_pMessprotokolle->hide();
    m_splitter1->addWidget(m_pMain);

    // Reset leads to the same filter run, because the bar has already cleared itself when
    // resetRequested arrives.
    connect(m_importBar, &ProtocolFilterBar::filterRequested, this, &ProtocolViewBase::FilterImport);
    connect(m_importBar, &ProtocolFilterBar::resetRequested, this, &ProtocolViewBase::FilterImport);
    connect(m_messBar, &ProtocolFilterBar::filterRequested, this, &ProtocolViewBase::FilterMess);
    connect(m_messBar, &ProtocolFilterBar::resetRequested, this, &ProtocolViewBase::FilterMess);
}

// Value grids show text, value and error; the hidden FEHLER column names the field that styles
// each row.
TCCDBGrid *ProtocolViewBase::makeValueGrid(const QString &objectName, TDataSource *source, QWidget *parent)
{
    TCCDBGrid *grid = makeGrid(objectName, source, parent);
    grid->setColumns({TColumn::make(QStringLiteral("COLINDEXTXT"), QStringLiteral("Text"), 330),
                      TColumn::make(QStringLiteral("ND_VALUE"), QStringLiteral("Wert"), 200),
                      TColumn::make(QStringLiteral("ND_ERROR"), QStringLiteral("Fehler"), 300),
                      TColumn::make(QStringLiteral("ND_ID")).hidden(),
                      TColumn::make(QStringLiteral("ND_N_ID")).hidden(),
                      TColumn::make(QStringLiteral("ND_NAME")).hidden(),
                      TColumn::make(QStringLiteral("ND_VALUE_FLOAT")).hidden(),
                      TColumn::make(QStringLiteral("ND_PFLICHT")).hidden(),
                      TColumn::make(QStringLiteral("FEHLER")).hidden()});
    grid->setStyleDefColFieldName(QStringLiteral("FEHLER"));
    return grid;
}

// The sheet, not content, becomes the tab page, so page() finds it by its objectName.
QWidget *ProtocolViewBase::addPage(QWidget *content, const QString &objectName, const QString &caption)
{
    QWidget *sheet = vertical(m_pc, {content});
    sheet->setObjectName(objectName);
    m_pc->addTab(sheet, caption);
    return sheet;
}

void ProtocolViewBase::buildPages()
{
    // Tab order: the four data tabs, the measurement Detailprotokoll, the numbered
    // Detailprotokoll, Summenprotokoll and Fehlerreport. Two tabs share the caption
    // Detailprotokoll and differ only in their sheet names.
    m_pc = new QTabWidget(m_splitter1);
    m_pc->setObjectName(QStringLiteral("PC"));
    m_pc->setMinimumHeight(kSplitterMinimum + (m_description.splitter1ResizeRule ? 1 : 0));
    m_splitter1->addWidget(m_pc);
    const struct { const char *sheet; const char *grid; const char *caption; } dataTabs[] = {
        {"Allgemein_Sheet", "Allgemein_Grid", "Allgemein"},
        {"Kunde_Sheet", "Kunde_Grid", "Kunde"},
        {"Lieferant_Sheet", "Lief_Grid", "Lieferant"},
        {"Fraechter_Sheet", "Fr_Grid", "Frächter"},
    };
    for (const auto &tab : dataTabs) {
        // All four grids show DATEN; the rows it holds depend on the tab caption at the moment it
        // opens.
        m_dataGrids << makeValueGrid(QLatin1String(tab.grid), m_datenDs, m_pc);
        addPage(m_dataGrids.last(), QLatin1String(tab.sheet), QString::fromUtf8(tab.caption));
    }

    m_measurementGrid = makeGrid(m_description.measurementName + QStringLiteral("_Grid"), m_measurementDs, m_pc);
    m_measurementGrid->setColumns(m_description.measurementColumns);
    addPage(m_measurementGrid, QStringLiteral("DetProtShow_Sheet"), QStringLiteral("Detailprotokoll"));

    m_detProtNrGrid = makeGrid(QStringLiteral("DETPROTNR_Grid"), m_detProtNrDs, m_pc);
    // Detail numbers keep the statement's order.
    m_detProtNrGrid->setSortingEnabled(false);
    m_detProtNrGrid->setColumns({TColumn::make(QStringLiteral("ID"), QStringLiteral("Nr."), 50).unsortable(),
                                 TColumn::make(QStringLiteral("N_ID")).hidden()});
    m_detProtNr->defineField(QStringLiteral("ID")).setReadOnly(true);
    m_detProtNrGrid->setMinimumWidth(80);
    m_detProtGrid = makeValueGrid(QStringLiteral("DETPROT_Grid"), m_detProtDs, m_pc);
    auto *detail = new QSplitter(Qt::Horizontal, m_pc);
    detail->setChildrenCollapsible(false);
    detail->addWidget(m_detProtNrGrid);
    detail->addWidget(m_detProtGrid);
    // Extra width goes to the value grid, and the number list starts 90 wide.
    detail->setStretchFactor(1, 1);
    detail->setSizes({90, 800});
    addPage(detail, QStringLiteral("Detailprotokoll_Sheet"), QStringLiteral("Detailprotokoll"));

    // SuPro_Grid is a fifth data grid on DATEN, so dataGrid() finds it as well.
    m_dataGrids << makeValueGrid(QStringLiteral("SuPro_Grid"), m_datenDs, m_pc);
    addPage(m_dataGrids.last(), QStringLiteral("Summenprotokoll_Sheet"), QStringLiteral("Summenprotokoll"));

    // An ffTyp of 0 selects the Sawmill family; any other value selects Industrial.
    m_errorTab = new ErrorReportTab(m_description.family.ffTyp == 0 ? PrintFamily::Sawmill : PrintFamily::Industrial, m_pc);
    QWidget *errorSheet = addPage(m_errorTab, QStringLiteral("Fehlerreport_Sheet"), QStringLiteral("Fehlerreport"));
    // The error report is registered as a truckload tab together with its sheet.
    m_truckloadTabs.append({errorSheet, m_errorTab});
    m_pc->setCurrentIndex(0);

    // Switching tabs opens the new page only once the mode is set, and not while a tab is being
    // inserted.
    connect(m_pc, &QTabWidget::currentChanged, this, [this] {
        if (m_modeSet && !m_switchingPages)
            OpenPage();
    });
}

void ProtocolViewBase::insertTruckloadTab(QWidget *content, TruckloadTab *tab, const QString &objectName,
                                          const QString &caption)
{
    // The flag is set around insertTab, which can change the current index; without it the handler
    // above would open a page in the middle of the insertion.
    m_switchingPages = true;
    QWidget *sheet = vertical(m_pc, {content});
    sheet->setObjectName(objectName);
    // New tabs go just before Fehlerreport, which stays last. If that sheet is missing, indexOf
    // gives -1 and QTabWidget appends the tab.
    m_pc->insertTab(m_pc->indexOf(page(QStringLiteral("Fehlerreport_Sheet"))), sheet, caption);
    m_truckloadTabs.append({sheet, tab});
    m_switchingPages = false;
}

// Searches m_dataGrids by objectName and returns nullptr when no grid matches.
TCCDBGrid *ProtocolViewBase::dataGrid(const QString &objectName) const
{
    for (TCCDBGrid *grid : m_dataGrids) {
        if (grid->objectName() == objectName)
            return grid;
    }
    return nullptr;
}

// Matches the sheets' objectName, not their captions, since one caption is used twice; returns
// nullptr when no sheet matches.
QWidget *ProtocolViewBase::page(const QString &objectName) const
{
    for (int i = 0; i < m_pc->count(); ++i) {
        if (m_pc->widget(i)->objectName() == objectName)
            return m_pc->widget(i);
    }
    return nullptr;
}

} // namespace wzx
