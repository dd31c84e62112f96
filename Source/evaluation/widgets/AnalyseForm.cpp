// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's components and layout; its behaviour is in AnalyseFormList.cpp and
// AnalyseMenu.cpp.
#include "evaluation/widgets/AnalyseForm.h"

#include "data/MainDataModule.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "evaluation/EvaluationQueries.h"
#include "evaluation/widgets/AnalyseColumns.h"
#include "evaluation/widgets/AnalyseFilterBar.h"
#include "evaluation/widgets/EvaluationChartsTab.h"
#include "evaluation/widgets/SummaryTab.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "grid/widgets/TCCDBGrid.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FormHelpers.h"
#include "ui/widgets/EmptyListNote.h"
#include "ui/widgets/QualityTab.h"

#include "ui/widgets/OtherProgramNote.h"
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wzx {

namespace {

// The same layout version is given to both grids.
constexpr int kLayoutVersion = 14;

// Wraps a widget in a tab page without margins; page() finds the tabs by the object name set here.
QWidget *sheet(QWidget *content, const QString &objectName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content was created with the tab widget as its parent and is moved into the page here.
    content->setParent(page);
    layout->addWidget(content);
    return page;
}

} // namespace

TAnalyse_Form::TAnalyse_Form(QWidget *parent)
    : QWidget(parent)
    , m_wzxFile(new TQuery(MainDataModule()->handle(), this))
    , m_fplist1(new TQuery(MainDataModule()->handle(), this))
    , m_wzxFileDs(new TDataSource(m_wzxFile, this))
    , m_fplist1Ds(new TDataSource(m_fplist1, this))
    , m_show(previewShowReport(this))
{
    setObjectName(QStringLiteral("Analyse_Form"));
    setWindowTitle(QStringLiteral("Analyser"));
    m_wzxFile->setObjectName(QStringLiteral("WZXFILE_Query"));
    m_wzxFile->setSql(evaluation::listBase());
    m_fplist1->setObjectName(QStringLiteral("FPLIST1_Query"));
    m_fplist1->setSql(evaluation::fplist1Query());
    // FF_ID is typed as a 64-bit integer to match the truckload id.
    m_fplist1->setParamType(QStringLiteral("FF_ID"), QMetaType::LongLong);
    // The log query is tied to the truckload list's data source, which the header describes as
    // giving FF_ID from the current truckload.
    m_fplist1->setMasterSource(m_wzxFileDs);
    // The logs have no key of their own.
    m_fplist1->setKeyByPosition();
    // The calculated field and the read-only fields are set up before the query is ever opened.
    prepareLogListQuery(m_fplist1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildMenu creates m_menu, so it has to run before the menu bar is set.
    buildMenu();
    layout->setMenuBar(m_menu);
    m_filterBar = new AnalyseFilterBar(this);
    layout->addWidget(m_filterBar);
    m_otherProgramNote = new OtherProgramNote(this);
    layout->addWidget(m_otherProgramNote);

    m_splitter1 = new QSplitter(Qt::Vertical, this);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->setChildrenCollapsible(false);
    layout->addWidget(m_splitter1, 1);
    m_wzxFileGrid = new TCCDBGrid(m_splitter1);
    m_wzxFileGrid->setObjectName(QStringLiteral("WZXFILE_Grid"));
    m_wzxFileGrid->setDataSource(m_wzxFileDs);
    m_wzxFileGrid->setColumns(truckloadListColumns());
    m_wzxFileGrid->setVersion(kLayoutVersion);
    m_wzxFileGrid->setMultiSelect(true);
    m_wzxFileGrid->setMinimumHeight(100);
    m_wzxFileGrid->setAutoSaveSorting(true);
    new EmptyListNote(m_wzxFileGrid, QStringLiteral("Keine Fuhre für diesen Filter (Datum, Sägewerk, ÜN-Stelle, "
                                                    "Frächter, Lieferant)."));
    m_splitter1->addWidget(m_wzxFileGrid);
    // buildPages adds the tab widget as the splitter's second child, so setSizes gives 200 to the
    // list and 400 to the tabs; it also creates m_pc, m_summary and m_charts, which the
    // connections below use.
    buildPages();
    m_splitter1->setSizes({200, 400});
    PrepareForm(this);

    connect(m_filterBar, &AnalyseFilterBar::filterRequested, this, [this] { RunShowingErrors([this] { ApplyFilter(); }); });
    connect(m_pc, &QTabWidget::currentChanged, this, [this] { RunShowingErrors([this] { OpenPage(); }); });
    // The charts follow both the current row and the selection, since the list allows several rows
    // to be selected.
    connect(m_wzxFileDs, &TDataSource::recordChanged, this, &TAnalyse_Form::updateCharts);
    connect(m_wzxFileGrid, &TCCDBGrid::select, this, &TAnalyse_Form::updateCharts);
    connect(m_summary, &SummaryTab::sammelnClicked, this, [this] { RunShowingErrors([this] { Sammeln(); }); });
    connect(m_summary, &SummaryTab::aktualisierenClicked, this, [this] { RunShowingErrors([this] { RefreshSummary(); }); });
    connect(m_summary, &SummaryTab::speciesChosen, this, &TAnalyse_Form::updateCharts);
    followDataEvents();

    // Creation: the first tab, the summary panel from the present classes, the period the user last
    // filtered by or else the last three days.
    m_pc->setCurrentIndex(0);
    m_summary->buildPanel();
    // Without a remembered period, the range runs from two days ago to today; both ends are
    // included, so it spans three days.
    if (!m_filterBar->restorePeriod()) {
        m_filterBar->fromPicker()->setDate(QDate::currentDate().addDays(-2));
        m_filterBar->toPicker()->setDate(QDate::currentDate());
    }
}

TAnalyse_Form::~TAnalyse_Form()
{
    // The children go after this object: no list that goes may make a detail query run again.
    m_closing = true;
    // Signals are blocked on every data source and query before the children are destroyed, so
    // closing a list cannot start a query in another.
    for (TDataSource *source : findChildren<TDataSource *>())
        source->blockSignals(true);
    for (TQuery *query : findChildren<TQuery *>())
        query->blockSignals(true);
}

void TAnalyse_Form::buildPages()
{
    m_pc = new QTabWidget(m_splitter1);
    m_pc->setObjectName(QStringLiteral("PC"));
    m_pc->setMinimumHeight(100);
    m_splitter1->addWidget(m_pc);

    m_fplist1Grid = new TCCDBGrid(m_pc);
    m_fplist1Grid->setObjectName(QStringLiteral("FPLIST1_Grid"));
    m_fplist1Grid->setDataSource(m_fplist1Ds);
    m_fplist1Grid->setColumns(logListColumns());
    m_fplist1Grid->setVersion(kLayoutVersion);
    new EmptyListNote(m_fplist1Grid, QStringLiteral("Keine Stämme."));
    m_pc->addTab(sheet(m_fplist1Grid, QStringLiteral("ProtokollDet_Sheet"), m_pc), QStringLiteral("Protokoll detailliert"));

    m_quality = new QualityTab(m_pc);
    m_quality->bindTo(m_wzxFileDs);
    m_pc->addTab(sheet(m_quality, QStringLiteral("ProtokollSum_Sheet"), m_pc), QStringLiteral("Protokoll summiert"));

    m_summary = new SummaryTab(m_pc);
    m_pc->addTab(sheet(m_summary, QStringLiteral("ProtFuhre_Sheet"), m_pc), QStringLiteral("Summenprotokoll"));

    m_charts = new EvaluationChartsTab(m_pc);
    m_pc->addTab(sheet(m_charts, QStringLiteral("Grafik_Sheet"), m_pc), QStringLiteral("Grafik"));
}

QWidget *TAnalyse_Form::page(const QString &objectName) const
{
    // A linear search over the tabs; nullptr when no page has the name.
    for (int i = 0; i < m_pc->count(); ++i) {
        if (m_pc->widget(i)->objectName() == objectName)
            return m_pc->widget(i);
    }
    return nullptr;
}

// Each showing reads the party lists and the list anew.
void TAnalyse_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events from the window system do nothing, and neither does any show once closing has
    // begun; only a show requested by the program reloads.
    if (event->spontaneous() || m_closing)
        return;
    RunShowingErrors([this] {
        // The party lists are read before the filter runs.
        RefreshFilterLists();
        ApplyFilter();
    });
}

void TAnalyse_Form::aboutToClose()
{
    // The flag is set first so that a later show does nothing; the details and the sums are closed
    // before the truckload list itself.
    m_closing = true;
    closeDetails();
    m_summary->closeSums();
    m_wzxFile->close();
}

} // namespace wzx
