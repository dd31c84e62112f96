// SPDX-License-Identifier: GPL-3.0-or-later
// The check view's five lists: queries, grids, computed fields, row colours, the filters with their
// settings, the lists keeping each other in step, and the explanations of field and node names.
#include "views/widgets/CheckForm.h"

#include "common/SettingsFile.h"
#include "data/MainDataModule.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/PlausibilityList.h"
#include "views/ProtocolRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>

namespace wzx {

using namespace CheckQueries;

namespace {
// Turns a run's FC_DATUM into its caption. A null value gives an empty caption. A value that is
// not already a date-time is read as text in the "yyyy-MM-dd hh:mm:ss" form. If that also fails,
// the invalid date-time formats as an empty string, so the caption is just "Import vom ".
QString runCaption(const QVariant &value)
{
    if (value.isNull())
        return QString();
    QDateTime when = value.toDateTime();
    if (!when.isValid())
        when = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QStringLiteral("Import vom ") + when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}
} // namespace

// Builds the five queries as a master-detail chain: runs → files → truckloads, files → nodes, and
// nodes (or truckloads) → values. Each query gets its data source right away, because the next
// query down the chain takes that source as its master.
void TCheck_Form::buildQueries()
{
    m_runQuery = new TQuery(MainDataModule()->handle(), this);
    m_runQuery->setObjectName(QStringLiteral("WZXCHECK_Query"));
    m_runQuery->setSql(runList(RunRestriction::None));
    // The run list shows its date column through runCaption rather than as the raw stored value.
    m_runQuery->defineField(QStringLiteral("FC_DATUM")).setOnGetText([](const TField &, const QVariant &value) {
        return runCaption(value);
    });
    m_runDs = new TDataSource(m_runQuery, this);

    m_fileQuery = new TQuery(MainDataModule()->handle(), this);
    m_fileQuery->setObjectName(QStringLiteral("HAUPTWZXFILE_Query"));
    m_fileQuery->setSql(fileList());
    m_fileQuery->setParamType(QStringLiteral("FC_ID"), QMetaType::LongLong);
    m_fileQuery->setMasterSource(m_runDs);
    m_fileDs = new TDataSource(m_fileQuery, this);

    m_truckQuery = new TQuery(MainDataModule()->handle(), this);
    m_truckQuery->setObjectName(QStringLiteral("WZXFILE_Query"));
    m_truckQuery->setSql(truckloadList());
    m_truckQuery->setParamType(QStringLiteral("FF_FF_ID"), QMetaType::LongLong);
    // FEHLER and PLAUS are 0/1 flags computed per row, which the truckload grid shows as check
    // boxes. For example, FF_NODEERROR 3 gives FEHLER 1, and PLAUSCNT 0 gives PLAUS 0.
    m_truckQuery->addCalcField(QStringLiteral("FEHLER"), TField::Kind::Integer);
    m_truckQuery->addCalcField(QStringLiteral("PLAUS"), TField::Kind::Integer);
    m_truckQuery->setMasterSource(m_fileDs);
    connect(m_truckQuery, &TQuery::calcFields, this, [](TQuery *q) {
        q->setValue(QStringLiteral("FEHLER"), q->value(QStringLiteral("FF_NODEERROR")).toInt() != 0 ? 1 : 0);
        q->setValue(QStringLiteral("PLAUS"), q->value(QStringLiteral("PLAUSCNT")).toInt() != 0 ? 1 : 0);
    });
    // Moving through the truckloads moves the node list to that truckload's nodes; see
    // truckloadScrolled.
    connect(m_truckQuery, &TQuery::afterScroll, this, [this] { truckloadScrolled(); });
    m_truckDs = new TDataSource(m_truckQuery, this);

    m_nodeQuery = new TQuery(MainDataModule()->handle(), this);
    m_nodeQuery->setObjectName(QStringLiteral("NODE_Query"));
    m_nodeQuery->setSql(nodeList({}));
    m_nodeQuery->setParamType(QStringLiteral("FF_FF_ID"), QMetaType::LongLong);
    m_nodeQuery->addCalcField(QStringLiteral("FEHLER"), TField::Kind::Integer);
    // The node list's master is the file, not the truckload, so it holds the nodes of every
    // truckload in the file. The two scroll handlers keep the truckload and node lists in step.
    m_nodeQuery->setMasterSource(m_fileDs);
    // The node query's text follows the filters at each opening.
    connect(m_nodeQuery, &TQuery::beforeOpen, this, [this](TQuery *q) {
        // The text is replaced only when the filters have changed it, and the current parameter
        // values are carried over to the new text.
        const QStringList lines = nodeList(filters());
        if (q->baseSql() != lines) {
            const QVariantMap params = q->paramValues();
            q->setSql(lines);
            q->setParamValues(params);
        }
    });
    connect(m_nodeQuery, &TQuery::calcFields, this, [](TQuery *q) {
        // The node's error class is derived from both N_ERROR and N_DATAERROR; the node grid
        // colours its rows by this value.
        q->setValue(QStringLiteral("FEHLER"),
                    nodeErrorClass(q->value(QStringLiteral("N_ERROR")), q->value(QStringLiteral("N_DATAERROR"))));
    });
    connect(m_nodeQuery, &TQuery::afterScroll, this, [this] { nodeScrolled(); });
    m_nodeDs = new TDataSource(m_nodeQuery, this);
    // The node list of a large file (108,000 rows for 1,000 truckloads) opens with its first rows;
    // the rest is read in idle time, a few milliseconds at a time, so that following a far truckload
    // later does not read them all at once.
    m_nodeFill = new QTimer(this);
    // A zero interval makes the timer fire whenever the event loop is idle. Each opening restarts
    // it, and fillNodeList stops it.
    m_nodeFill->setInterval(0);
    connect(m_nodeFill, &QTimer::timeout, this, &TCheck_Form::fillNodeList);
    connect(m_nodeQuery, &TQuery::afterOpen, this, [this] { m_nodeFill->start(); });
    // The "Feld" column is not read with the node rows. It is looked up row by row as the grid
    // shows it, and cached in m_logNumbers.
    m_nodeQuery->defineField(QStringLiteral("COLINDEX_ERKLERUNG")).setOnGetText([this](const TField &, const QVariant &) {
        return nodeLogNumberText();
    });
    // Emptying the cache on close means a reopened list reads the numbers afresh instead of
    // showing ones left from before.
    connect(m_nodeQuery, &TQuery::afterClose, this, [this] { m_logNumbers.clear(); });

    m_valueQuery = new TQuery(MainDataModule()->handle(), this);
    m_valueQuery->setObjectName(QStringLiteral("NODEDATA_Query"));
    m_valueQuery->setSql(valueList({}));
    m_valueQuery->addCalcField(QStringLiteral("FEHLER"), TField::Kind::Integer);
    // The master starts as the node list; ApplyValueFilter switches it to the truckload list when
    // "Alle Datansätze" is checked.
    m_valueQuery->setMasterSource(m_nodeDs);
    // The value query's parameter comes from its master, the node list or the truckload list.
    connect(m_valueQuery, &TQuery::beforeOpen, this, [this](TQuery *q) {
        // Which master applies is decided by the current SQL text: a text with an XFF_ID parameter
        // reads by truckload, otherwise by node. A closed or empty master gives a null parameter.
        const bool byTruckload = q->hasParam(QStringLiteral("XFF_ID"));
        TQuery *master = byTruckload ? m_truckQuery : m_nodeQuery;
        const QString column = byTruckload ? QStringLiteral("FF_ID") : QStringLiteral("N_ID");
        const QString param = byTruckload ? QStringLiteral("XFF_ID") : QStringLiteral("XN_ID");
        q->setParamType(param, QMetaType::LongLong);
        q->setParamValue(param, master->isActive() && !master->isEmpty() ? master->value(column) : QVariant());
    });
    connect(m_valueQuery, &TQuery::calcFields, this, [](TQuery *q) {
        q->setValue(QStringLiteral("FEHLER"),
                    views::CalcFehler(q->value(QStringLiteral("ND_ERROR")), q->value(QStringLiteral("ND_VALUE")),
                                    q->value(QStringLiteral("ND_PFLICHT"))));
    });
    m_valueDs = new TDataSource(m_valueQuery, this);
}

// Binds the four grids' columns under one form name. The grids are attached to their data sources
// only at the end, after every column is set.
void TCheck_Form::buildGrids()
{
    const QString form = QStringLiteral("Check_Form");
    m_fileGrid->setObjectName(QStringLiteral("HAUPTWZXFILE_Grid"));
    m_fileGrid->setFormName(form);
    m_fileGrid->setColumns({TColumn::make(QStringLiteral("FF_FILENAME"), QStringLiteral("Datei"), 82),
                            TColumn::make(QStringLiteral("FF_ERROR"), QStringLiteral("Fehler"), 44),
                            TColumn::make(QStringLiteral("FF_FF_ID")).hidden()});

    m_truckGrid->setObjectName(QStringLiteral("WZXFILE_Grid"));
    m_truckGrid->setFormName(form);
    QList<TColumn> truckColumns{
        TColumn::make(QStringLiteral("FF_FUHRNUMMER"), QStringLiteral("Fuhrnummer"), 90),
        TColumn::make(QStringLiteral("FEHLER"), QStringLiteral("Fehler"), 45).withCheckBox().unsortable(),
        TColumn::make(QStringLiteral("NODEFEHLERCNT"), QStringLiteral("Anzahl"), 50).unsortable(),
        TColumn::make(QStringLiteral("PLAUS"), QStringLiteral("Plausibilität"), 75).withCheckBox().unsortable(),
        TColumn::make(QStringLiteral("PLAUSCNT"), QStringLiteral("Befunde"), 55).unsortable(),
        TColumn::make(QStringLiteral("FF_PFLICHT_NV"), QStringLiteral("Pflichtfelder NV"), 108),
        TColumn::make(QStringLiteral("FF_PFLICHT_KA"), QStringLiteral("Pflichtfelder KA"), 108),
        TColumn::make(QStringLiteral("FF_WAHL_NV"), QStringLiteral("Wahlfelder NV"), 98),
        TColumn::make(QStringLiteral("FF_WAHL_KA"), QStringLiteral("Wahlfelder KA"), 98),
    };
    // Every other column of WZXFILE is in the query, hidden.
    for (const char *hidden : {"FF_ID", "FF_FF_ID", "FF_FC_ID", "FF_FILENAME", "FF_TYP", "FF_ERROR", "FF_NODEERROR",
                               "FF_SAEGEWERK", "FF_UBERNAHME", "FF_FRAECHTER", "FF_LIEFERANT"})
        truckColumns << TColumn::make(QString::fromLatin1(hidden)).hidden();
    m_truckGrid->setColumns(truckColumns);

    m_nodeGrid->setObjectName(QStringLiteral("NODE_Grid"));
    m_nodeGrid->setFormName(form);
    m_nodeGrid->setColumns({TColumn::make(QStringLiteral("N_NAME"), QStringLiteral("Node"), 110),
                            TColumn::make(QStringLiteral("COLINDEX_ERKLERUNG"), QStringLiteral("Feld"), 60).unsortable(),
                            TColumn::make(QStringLiteral("N_ERROR"), QStringLiteral("Fehler"), 160),
                            TColumn::make(QStringLiteral("N_ID")).hidden(),
                            TColumn::make(QStringLiteral("N_FF_ID")).hidden(),
                            TColumn::make(QStringLiteral("FEHLER")).hidden()});
    // The node grid and the value grid colour their rows by their hidden FEHLER column, so that
    // column has to stay in their column lists.
    m_nodeGrid->setStyleDefColFieldName(QStringLiteral("FEHLER"));

    m_valueGrid->setObjectName(QStringLiteral("NODEDATA_Grid"));
    m_valueGrid->setFormName(form);
    m_valueGrid->setColumns({TColumn::make(QStringLiteral("ND_NAME"), QStringLiteral("Feld"), 160),
                             TColumn::make(QStringLiteral("ND_VALUE"), QStringLiteral("Wert"), 200),
                             TColumn::make(QStringLiteral("ND_ERROR"), QStringLiteral("Fehler"), 420),
                             TColumn::make(QStringLiteral("ND_ID")).hidden(),
                             TColumn::make(QStringLiteral("ND_N_ID")).hidden(),
                             TColumn::make(QStringLiteral("ND_PFLICHT")).hidden(),
                             TColumn::make(QStringLiteral("ND_VALUE_FLOAT")).hidden(),
                             TColumn::make(QStringLiteral("FEHLER")).hidden()});
    m_valueGrid->setStyleDefColFieldName(QStringLiteral("FEHLER"));

    // The explanation hint is offered only on the node and value grids.
    const auto hint = [this](TCCDBGrid *grid, int column, QString &showText, bool &wantThisHint) {
        explanationHint(grid, column, showText, wantThisHint);
    };
    m_nodeGrid->setOnBigTextHint(hint);
    m_valueGrid->setOnBigTextHint(hint);
    for (TCCDBGrid *grid : {m_fileGrid, m_truckGrid, m_nodeGrid, m_valueGrid})
        grid->setWantStatusBar(false);
    // The grids are attached last, once all columns and handlers are in place.
    AttachGrids(true);
}

CheckQueries::Filters TCheck_Form::filters() const
{
    // Gives the order nurFehler, nurNvKa, alle, the same order used by the stored filter switches
    // below.
    return {m_nurFehler->isChecked(), m_nurNvKa->isChecked(), m_alle->isChecked()};
}

void TCheck_Form::LoadFilterSettings()
{
    // The boxes' current states are the defaults. If readCheckFilterSwitches reports failure, the
    // boxes are left as they were.
    CheckFilterSwitches switches{m_nurFehler->isChecked(), m_nurNvKa->isChecked(), m_alle->isChecked()};
    if (!readCheckFilterSwitches(&switches))
        return;
    m_nurFehler->setChecked(switches.nurFehler);
    m_nurNvKa->setChecked(switches.nurNvKa);
    m_alle->setChecked(switches.alle);
}

void TCheck_Form::SaveFilterSettings()
{
    writeCheckFilterSwitches({m_nurFehler->isChecked(), m_nurNvKa->isChecked(), m_alle->isChecked()});
}

// Checking one of the two exclusive filters unchecks the other; unchecking a box changes nothing
// else. The new state is saved and applied on every click.
void TCheck_Form::filterClicked(QCheckBox *box)
{
    // "Nur Fehler" and "Nur NV, KA" exclude each other; "Alle Datansätze" goes with either.
    if (box == m_nurFehler && box->isChecked())
        m_nurNvKa->setChecked(false);
    else if (box == m_nurNvKa && box->isChecked())
        m_nurFehler->setChecked(false);
    SaveFilterSettings();
    ApplyValueFilter();
}

// Rebuilds the value query for the current filters and reopens the node and value lists on the
// same rows where it can. If the node list was closed (as during an import), only the text and the
// master change and both lists stay closed.
void TCheck_Form::ApplyValueFilter()
{
    const bool wasOpen = m_nodeQuery->isActive();
    QVariant nodeId, valueId;
    if (wasOpen && !m_nodeQuery->isEmpty())
        nodeId = m_nodeQuery->value(QStringLiteral("N_ID"));
    if (m_valueQuery->isActive() && !m_valueQuery->isEmpty())
        valueId = m_valueQuery->value(QStringLiteral("ND_ID"));
    // The value list is closed before its master, the node list, and is opened again after it.
    m_valueQuery->close();
    m_nodeQuery->close();

    const Filters current = filters();
    m_valueQuery->setSql(valueList(current));
    // With "Alle Datansätze" checked, the values follow the truckload instead of the single node.
    m_valueQuery->setMasterSource(current.alle ? m_truckDs : m_nodeDs);
    if (!wasOpen)
        return;
    m_nodeQuery->open();
    // If the remembered node or value is no longer in the filtered list, the list stays on
    // whatever row the opening left it.
    if (!nodeId.isNull())
        m_nodeQuery->locate(QStringLiteral("N_ID"), nodeId);
    m_valueQuery->open();
    if (!valueId.isNull())
        m_valueQuery->locate(QStringLiteral("ND_ID"), valueId);
}

// Opens the lists from master to detail and closes them in the reverse order, so no detail list is
// open while its master is closed. The plausibility list sits between the truckloads and the
// nodes.
void TCheck_Form::OpenViewQueries(bool open)
{
    if (open) {
        m_runQuery->open();
        m_fileQuery->open();
        m_truckQuery->open();
        m_plausibility->openList();
        m_nodeQuery->open();
        m_valueQuery->open();
        return;
    }
    m_plausibility->closeList();
    m_valueQuery->close();
    m_nodeQuery->close();
    m_truckQuery->close();
    m_fileQuery->close();
    m_runQuery->close();
}

void TCheck_Form::AttachGrids(bool attach)
{
    // Passing nullptr detaches a grid, so it no longer follows its list.
    m_fileGrid->setDataSource(attach ? m_fileDs : nullptr);
    m_truckGrid->setDataSource(attach ? m_truckDs : nullptr);
    m_nodeGrid->setDataSource(attach ? m_nodeDs : nullptr);
    m_valueGrid->setDataSource(attach ? m_valueDs : nullptr);
}

// Only changes the run list's text and parameter; it does not reopen anything. Callers close the
// lists before calling it and open them afterwards. FC_NEW is set only for RunRestriction::NewRun.
void TCheck_Form::setRunRestriction(RunRestriction restriction, qint64 newRun)
{
    m_restriction = restriction;
    m_newRunId = newRun;
    m_runQuery->setSql(runList(restriction));
    if (restriction == RunRestriction::NewRun) {
        m_runQuery->setParamType(QStringLiteral("FC_NEW"), QMetaType::LongLong);
        m_runQuery->setParamValue(QStringLiteral("FC_NEW"), newRun);
    }
}

void TCheck_Form::truckloadScrolled()
{
    // m_followingNode is set while nodeScrolled is moving the truckload list, so this handler does
    // not move the node list back in a loop.
    if (m_followingNode || !m_nodeQuery->isActive() || m_truckQuery->isEmpty())
        return;
    const QVariant ffId = m_truckQuery->value(QStringLiteral("FF_ID"));
    if (!m_nodeQuery->isEmpty() && m_nodeQuery->value(QStringLiteral("N_FF_ID")) == ffId)
        return;
    m_followingTruckload = true;
    // The node list's own scroll events are held back during the search, so nodeScrolled does not
    // react to this move.
    m_nodeQuery->suspendScrollEvents();
    const bool found = m_nodeQuery->locate(QStringLiteral("N_FF_ID"), ffId);
    m_nodeQuery->resumeScrollEvents();
    // If no node of this truckload is in the list, for example because a filter hid them all, the
    // node list is reopened.
    if (!found)
        m_nodeQuery->reopen();
    m_followingTruckload = false;
}

void TCheck_Form::fillNodeList()
{
    // The timer stops once the list is closed or fully read, or while an import is running.
    if (!m_nodeQuery->isActive() || m_nodeQuery->allFetched() || m_importing) {
        m_nodeFill->stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    // Reads rows for about 8 ms per tick. For example, if each fetchMore takes 3 ms, the loop runs
    // at 0, 3 and 6 ms and stops at 9 ms, so it makes three calls.
    while (!m_nodeQuery->allFetched() && slice.elapsed() < 8)
        m_nodeQuery->fetchMore();
}

QString TCheck_Form::nodeLogNumberText()
{
    // Called for the row being shown (the query reads that row meanwhile).
    const QVariant nodeId = m_nodeQuery->value(QStringLiteral("N_ID"));
    if (nodeId.isNull())
        return QString();
    const qint64 id = nodeId.toLongLong();
    // The cache also keeps empty results, so a node without a number is not looked up again.
    const auto cached = m_logNumbers.constFind(id);
    if (cached != m_logNumbers.constEnd())
        return *cached;
    // The lookup runs on the node list's own connection with a query of its own, so the node
    // list's current row is not moved.
    TQuery lookup(m_nodeQuery->connection());
    lookup.setSql(nodeLogNumber());
    lookup.setParamType(QStringLiteral("N_ID"), QMetaType::LongLong);
    lookup.setParamValue(QStringLiteral("N_ID"), id);
    lookup.open();
    const QString number = lookup.isEmpty() ? QString() : lookup.value(QStringLiteral("ND_VALUE")).toString();
    m_logNumbers.insert(id, number);
    return number;
}

void TCheck_Form::nodeScrolled()
{
    // This is the mirror of truckloadScrolled. Unlike that handler, it does not reopen anything
    // when the truckload is not found.
    if (m_followingTruckload || !m_truckQuery->isActive() || m_nodeQuery->isEmpty())
        return;
    const QVariant ffId = m_nodeQuery->value(QStringLiteral("N_FF_ID"));
    if (!m_truckQuery->isEmpty() && m_truckQuery->value(QStringLiteral("FF_ID")) == ffId)
        return;
    m_followingNode = true;
    m_truckQuery->suspendScrollEvents();
    m_truckQuery->locate(QStringLiteral("FF_ID"), ffId);
    m_truckQuery->resumeScrollEvents();
    m_followingNode = false;
}

void TCheck_Form::explanationHint(TCCDBGrid *grid, int column, QString &showText, bool &wantThisHint)
{
    // Only the name column gets a hint: N_NAME on the node grid and ND_NAME on the value grid. The
    // field names are compared without regard to case.
    const QString nameField = grid == m_nodeGrid ? QStringLiteral("N_NAME") : QStringLiteral("ND_NAME");
    if (grid->column(column).fieldName.compare(nameField, Qt::CaseInsensitive) != 0)
        return;
    TQuery *query = grid->query();
    const QString name = query ? query->value(nameField).toString() : QString();
    TMainDataModule *dm = MainDataModule();
    // When there is no name or no data module, the explanation is empty and no hint is shown.
    const QString explanation = name.isEmpty() || !dm ? QString() : dm->ExplanationText(name);
    showText = explanation;
    wantThisHint = !explanation.isEmpty();
    // Besides the hint, the explanation is also written to the third status panel.
    if (!explanation.isEmpty())
        m_panels[2]->setText(explanation);
}

} // namespace wzx
