// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/ErrorReportTab.h"

#include "data/MainDataModule.h"
#include "ui/widgets/PlausibilityList.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "reports/data/ErrorReport.h"
#include "views/ProtocolQueries.h"
#include "views/ProtocolRules.h"
#include "ui/widgets/EmptyListNote.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace wzx {

// The members are built in their declaration order, so m_query exists before m_ds wraps it; all
// three have this tab as parent and are deleted with it.
ErrorReportTab::ErrorReportTab(PrintFamily family, QWidget *parent)
    : QWidget(parent)
    , m_family(family)
    , m_query(new TQuery(MainDataModule()->handle(), this))
    , m_ds(new TDataSource(m_query, this))
    , m_grid(new TCCDBGrid(this))
{
    m_query->setObjectName(QStringLiteral("FEHLERREPORT_Query"));
    m_query->setSql(views::fehlerReportQuery());
    // TYP and ID together identify a row, because a field name can appear in several rows and a
    // name alone would not tell them apart.
    m_query->setKeyFields({QStringLiteral("TYP"), QStringLiteral("ID")});
    // POS has no column in the statement; the calcFields handler below fills it for each row, and
    // it is declared as a string of size 256.
    m_query->addCalcField(QStringLiteral("POS"), TField::Kind::String, 256);
    // TXT is shown through views::joinLineBreaks.
    m_query->defineField(QStringLiteral("TXT")).setOnGetText(
        [](const TField &, const QVariant &v) { return views::joinLineBreaks(v.toString()); });
    // Runs at every open, so the parameters come from the truckload list's current row at that
    // moment. With no bound list, a closed list or an empty one, all three get a null QVariant.
    connect(m_query, &TQuery::beforeOpen, this, [this](TQuery *q) {
        // The three kinds take the same truckload.
        TQuery *list = m_truckloads ? m_truckloads->dataSet() : nullptr;
        const QVariant ffId = list && list->isActive() && !list->isEmpty() ? QVariant(list->value(QStringLiteral("FF_ID")).toLongLong())
                                                                            : QVariant();
        q->setParamValue(QStringLiteral("FF_ID"), ffId);
        q->setParamValue(QStringLiteral("FF_ID2"), ffId);
        q->setParamValue(QStringLiteral("FF_ID3"), ffId);
    });
    // Each row's POS is computed while the row's calculated fields are set, through position() and
    // the database.
    connect(m_query, &TQuery::calcFields, this, [this](TQuery *q) { q->setValue(QStringLiteral("POS"), position(q)); });

    m_grid->setObjectName(QStringLiteral("FEHLERREPORT_Grid"));
    m_grid->setDataSource(m_ds);
    // Grid sorting is off and every column is unsortable, so the rows stay in the statement's
    // order.
    m_grid->setSortingEnabled(false);
    m_grid->setColumns({TColumn::make(QStringLiteral("ND_NAME"), QStringLiteral("Node"), 130).unsortable(),
                        TColumn::make(QStringLiteral("TXT"), QStringLiteral("Text"), 260).unsortable(),
                        TColumn::make(QStringLiteral("ND_VALUE"), QStringLiteral("Wert"), 120).unsortable(),
                        TColumn::make(QStringLiteral("POS"), QStringLiteral("Position"), 300).unsortable(),
                        TColumn::make(QStringLiteral("ID")).hidden(),
                        TColumn::make(QStringLiteral("C")).hidden(),
                        TColumn::make(QStringLiteral("N_NAME")).hidden(),
                        TColumn::make(QStringLiteral("TXTNODE")).hidden(),
                        TColumn::make(QStringLiteral("TYP"), QStringLiteral("Typ")).hidden()});
    new EmptyListNote(m_grid, QStringLiteral("Keine fehlerhaften oder markierten Werte."));
    // Below the field checks' report, apart from it: the section "Plausibilität".
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("FehlerreportSplitter"));
    // Neither the grid nor the plausibility list can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_grid);
    m_plausibility = new PlausibilityList(splitter);
    // Of any change in height the grid takes three parts and the plausibility list one: 400 pixels
    // more gives the grid 300 and the list 100.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    // Zero margins let the splitter fill the whole tab.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

ErrorReportTab::~ErrorReportTab() = default;

// Must come before openTab: m_truckloads feeds the parameters at open, the list becomes the
// query's master source, and the plausibility section binds to the same list.
void ErrorReportTab::bindTo(TDataSource *truckloads)
{
    m_truckloads = truckloads;
    m_query->setMasterSource(truckloads);
    m_plausibility->bindTo(truckloads);
}

void ErrorReportTab::openTab()
{
    // Opening fires beforeOpen, which sets FF_ID, FF_ID2 and FF_ID3 before the statement runs.
    m_query->open();
    m_plausibility->openList();
}

void ErrorReportTab::closeTab()
{
    // Closes in the reverse order of openTab.
    m_plausibility->closeList();
    m_query->close();
}

// The record numbers of the detail nodes whose field has this value (a missing value matching a
// missing one), or the node's explanation for the values of other nodes.
QString ErrorReportTab::position(TQuery *q) const
{
    // The truckload comes from the FF_ID parameter the query was opened with, and the rest comes
    // from the current row; q is the query whose calcFields handler called this.
    return errorReportPosition(m_query->database(), m_family,
                               {q->paramValue(QStringLiteral("FF_ID")), q->value(QStringLiteral("N_NAME")).toString(),
                                q->value(QStringLiteral("TXTNODE")), q->value(QStringLiteral("ND_NAME")),
                                q->value(QStringLiteral("ND_VALUE"))});
}

} // namespace wzx
