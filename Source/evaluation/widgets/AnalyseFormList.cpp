// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's behaviour: the filter and its party lists, the selection, the queries of the
// visible tab, the summed protocol over the chosen truckloads and emptying the database.
#include "evaluation/widgets/AnalyseForm.h"

#include "common/UserInteraction.h"
#include "data/FilterComboValues.h"
#include "data/ChangeWatch.h"
#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "evaluation/widgets/AnalyseFilterBar.h"
#include "evaluation/widgets/EvaluationChartsTab.h"
#include "evaluation/widgets/SummaryTab.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/ErrorDisplay.h"
#include "ui/widgets/FilterLookupBox.h"
#include "ui/widgets/OtherProgramNote.h"
#include "ui/widgets/QualityTab.h"

#include <QTabWidget>
#include <QTimer>

namespace wzx {

void TAnalyse_Form::ApplyFilter()
{
    BusyScope busy;
    closeDetails();
    m_wzxFile->close();
    m_applied = m_filterBar->filter();
    const views::FilterLines filter = evaluation::listFilter(m_applied);
    m_wzxFile->setFilterSql(filter.lines);
    for (auto it = filter.params.cbegin(); it != filter.params.cend(); ++it)
        m_wzxFile->setParamValue(it.key(), it.value());
    // A list read anew starts without marks.
    m_wzxFileGrid->clearMarks();
    m_wzxFile->open();
    OpenPage();
}

void TAnalyse_Form::RefreshFilterLists()
{
    const QList<evaluation::PartyFilter> &parties = evaluation::partyFilters();
    for (qsizetype i = 0; i < parties.size(); ++i)
        m_filterBar->partyBoxes()[i]->setValues(FilterComboValues(m_wzxFile->database(), QLatin1String(parties[i].column)));
    m_filterBar->restoreParties();
}

// Read from the marked rows without moving the list, so that the tabs do not follow each one.
QList<qint64> TAnalyse_Form::CollectSelection()
{
    m_selection.clear();
    if (!m_wzxFile->isActive() || m_wzxFile->isEmpty())
        return m_selection;
    const int column = m_wzxFile->fieldByName(QStringLiteral("FF_ID")).index();
    const QList<int> marked = m_wzxFileGrid->markedRows();
    if (marked.isEmpty()) {
        m_selection << m_wzxFile->value(QStringLiteral("FF_ID")).toLongLong();
        return m_selection;
    }
    for (int row : marked)
        m_selection << m_wzxFile->valueAt(row, column).toLongLong();
    return m_selection;
}

QString TAnalyse_Form::SelectionIdList() const { return evaluation::selectionIdList(m_selection); }

void TAnalyse_Form::closeDetails()
{
    m_fplist1->close();
    m_quality->closeTab();
}

void TAnalyse_Form::OpenPage()
{
    closeDetails();
    if (m_closing || !m_wzxFile->isActive())
        return;
    QWidget *visible = m_pc->currentWidget();
    if (visible == page(QStringLiteral("ProtokollDet_Sheet")))
        m_fplist1->open();
    else if (visible == page(QStringLiteral("ProtokollSum_Sheet")))
        m_quality->openTab();
    else if (visible == page(QStringLiteral("Grafik_Sheet")))
        updateCharts();
}

bool TAnalyse_Form::SpeciesFlag() const { return m_quality->FPHOLZART_Query()->isActive(); }

void TAnalyse_Form::Sammeln()
{
    BusyScope busy;
    m_summary->fillSpecies(CollectSelection());
}

void TAnalyse_Form::RefreshSummary()
{
    BusyScope busy;
    m_summary->closeSums();
    if (m_pc->currentWidget() != page(QStringLiteral("ProtFuhre_Sheet")))
        return;
    m_summary->showSums(CollectSelection());
}

// The charts follow the marks, the current row, the species and the filter while their tab is
// visible; several changes in one step draw once.
void TAnalyse_Form::updateCharts()
{
    if (m_closing || m_chartsPending || m_pc->currentWidget() != page(QStringLiteral("Grafik_Sheet")))
        return;
    m_chartsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_chartsPending = false;
        if (m_closing || m_pc->currentWidget() != page(QStringLiteral("Grafik_Sheet")))
            return;
        m_charts->setFilterText(evaluation::filterText(m_applied));
        m_charts->showTruckloads(CollectSelection(), m_summary->species(), m_applied.from, m_applied.to);
    });
}

// The list and its tabs let go of the database while it is emptied; the data module's event then
// reads the party lists and the list anew.
void TAnalyse_Form::EmptyDatabase()
{
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    dm->EmptyDatabase(
        [this] {
            m_reopenAfterChange = m_wzxFile->isActive();
            closeDetails();
            m_summary->closeSums();
            m_wzxFile->close();
        },
        [this] {
            // Emptying refused (no backup): the list as it was.
            if (m_reopenAfterChange && !m_wzxFile->isActive())
                followDataChange();
            m_reopenAfterChange = false;
        });
}

void TAnalyse_Form::followDataEvents()
{
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    connect(dm, &TMainDataModule::classViewsAboutToChange, this, [this] { beforeClassViewsChange(); });
    connect(dm, &TMainDataModule::classViewsChanged, this, [this] { RunShowingErrors([this] { afterClassViewsChange(); }); });
    connect(dm, &TMainDataModule::importedDataChanged, this, [this] {
        ++m_dataChanges;
        RunShowingErrors([this] { followDataChange(); });
    });
    if (ChangeWatch *watch = ChangeWatch::of(dm)) {
        connect(watch, &ChangeWatch::dataChanged, this, [this](const SharedChange &change) {
            ++m_dataChanges;
            RunShowingErrors([this, change] { followOtherProgram(change.kind == SharedChange::Kind::DatabaseEmptied); });
        });
    }
}

void TAnalyse_Form::followOtherProgram(bool emptied)
{
    if (m_closing)
        return;
    // An emptied database shows empty at once: nothing the user marked is left.
    if (!emptied && userWorksIn(this)) {
        m_otherProgramNote->show();
        return;
    }
    rereadKeepingPlace();
}

void TAnalyse_Form::rereadKeepingPlace()
{
    if (m_closing)
        return;
    m_otherProgramNote->hide();
    RefreshFilterLists();
    if (!m_wzxFile->isActive()) {
        if (m_reopenAfterChange)
            followDataChange();
        return;
    }
    BusyScope busy;
    const GridPlace place = placeOf(m_wzxFileGrid);
    closeDetails();
    // The filter and its values stay on the query: the list is read as it was read before.
    m_wzxFile->close();
    m_wzxFile->open();
    restorePlace(m_wzxFileGrid, place);
    OpenPage();
}

// Imported data changed: the party lists anew, and the list (marks go) with the visible tab when it
// was open.
void TAnalyse_Form::followDataChange()
{
    if (m_closing)
        return;
    // The lists are read now: whatever another program changed before is in them.
    m_otherProgramNote->hide();
    const bool listOpen = m_wzxFile->isActive() || m_reopenAfterChange;
    RefreshFilterLists();
    if (listOpen)
        ApplyFilter();
}

} // namespace wzx
