// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's behaviour: the filter and its party lists, the selection, the queries of the
// visible tab, the summed protocol over the chosen truckloads and emptying the database.
#include "evaluation/widgets/AnalyseForm.h"

#include "common/UserInteraction.h"
#include "data/FilterComboValues.h"
#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "evaluation/widgets/AnalyseFilterBar.h"
#include "evaluation/widgets/EvaluationChartsTab.h"
#include "evaluation/widgets/SummaryTab.h"
#include "grid/widgets/TCCDBGrid.h"
#include "reports/data/SaegeDM.h"
#include "ui/widgets/FilterLookupBox.h"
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
        m_charts->showTruckloads(CollectSelection(), m_summary->species(), m_applied.from, m_applied.to);
    });
}

void TAnalyse_Form::EmptyDatabase()
{
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        return;
    bool listOpen = false;
    dm->EmptyDatabase(
        [&] {
            listOpen = m_wzxFile->isActive();
            closeDetails();
            m_summary->closeSums();
            m_wzxFile->close();
        },
        [&] {
            // The print data prepared its statements on the connection before it was opened anew.
            m_printData = std::make_unique<TSAEGE_DM>(dm->database());
            RefreshFilterLists();
            if (listOpen) {
                m_wzxFileGrid->clearMarks();
                m_wzxFile->open();
                OpenPage();
            }
        });
}

} // namespace wzx
