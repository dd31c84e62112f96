// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/widgets/TCCDBGrid.h"

#include "data/dataset/TQueryModel.h"
#include "common/UserSettings.h"
#include "data/GermanCollation.h"
#include "grid/GridLayoutStore.h"
#include "grid/SortClause.h"
#include "grid/widgets/TCCDBGridView.h"
#include "common/UserInteraction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace wzx {

TCCDBGrid::TCCDBGrid(QWidget *parent)
    : QWidget(parent)
{
    // The grid owns both the model and the view; focusing the grid focuses the view.
    m_model = new TQueryModel(this);
    m_view = new TCCDBGridView(this);
    m_view->setModel(m_model);
    setFocusProxy(m_view);

    m_statusBar = new QWidget(this);
    auto *statusLayout = new QHBoxLayout(m_statusBar);
    statusLayout->setContentsMargins(0, 1, 0, 0);
    statusLayout->setSpacing(2);
    // There are four sunken panels: current row, row count, number of marks, and state text. Only
    // the last one stretches.
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel(m_statusBar);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        statusLayout->addWidget(m_status[i], i == 3 ? 1 : 0);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_statusBar);

    createHint();
    // The search hint is a tooltip window floating over the grid, outside the layout.
    m_searchHint = new QLabel(this, Qt::ToolTip);
    m_searchHint->setMargin(2);
    m_searchHint->setStyleSheet(QStringLiteral("QLabel { background: yellow; color: black; border: 1px solid gray; }"));

    QHeaderView *header = m_view->horizontalHeader();
    // A double click near a title's right border sets that column's optimal width.
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, m_view, nullptr);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, &TCCDBGrid::setOptimalColumnWidth);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Widths are recorded only outside applyColumnsToView and model resets. A size of 0, as
        // from hiding a column, is not stored, so the old width survives.
        if (!m_applying && logical < m_columns.size() && size > 0)
            m_columns[logical].width = size;
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (m_applying)
            return;
        // Any move re-reads the visual position of every column into colIndex.
        for (int i = 0; i < m_columns.size(); ++i)
            m_columns[i].colIndex = m_view->horizontalHeader()->visualIndex(i);
    });
    // m_applying stays true from the start of a reset until applyColumnsToView, reached from
    // onModelReset, clears it. Header signals during the reset therefore leave the stored widths
    // and order alone.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_applying = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TCCDBGrid::onModelReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TCCDBGrid::updateStatus);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TCCDBGrid::updateStatus);
    connect(m_model, &TQueryModel::errorOccurred, this, [](const QString &message) { ShowErrorMessage(message); });
    updateStatus();
}

TCCDBGrid::~TCCDBGrid()
{
    // A focused view loses its focus while the grid is taken apart, and its focus-out handling saves
    // the layout through the grid: let that happen while the grid is still whole.
    if (m_view && m_view->hasFocus())
        m_view->clearFocus();
}

QTableView *TCCDBGrid::view() const { return m_view; }

TQuery *TCCDBGrid::query() const { return m_query; }

// --- binding -------------------------------------------------------------------------------------

void TCCDBGrid::setDataSource(TDataSource *source)
{
    // Binding the same source again does nothing. The old source's connections to the grid are
    // removed before the new ones are made.
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::dataSetChanged, this, &TCCDBGrid::attachQuery);
        connect(source, &TDataSource::recordChanged, this, &TCCDBGrid::onRecordChanged);
    }
    // The source's current data set is attached at once, not only on its next dataSetChanged.
    attachQuery();
}

void TCCDBGrid::attachQuery()
{
    TQuery *q = m_source ? m_source->dataSet() : nullptr;
    // Nothing is done when neither the grid's query nor the model's query would change.
    if (q == m_query && m_model->query() == q)
        return;
    for (const auto &c : std::as_const(m_queryConnections))
        disconnect(c);
    m_queryConnections.clear();
    m_query = q;
    // Marks are row keys of the previous query and are dropped with it.
    m_marks.clear();
    m_markSet.clear();
    if (q) {
        // m_rereading suppresses this during rereadWith, which decides about the marks itself.
        auto dropMarks = [this] {
            // The view re-opened or closed the query itself: its marks are gone.
            if (!m_rereading && !m_marks.isEmpty())
                clearMarks();
        };
        // Only the connections kept in this list are removed on the next attach; other connections
        // to the query stay.
        m_queryConnections << connect(q, &TQuery::afterOpen, this, dropMarks)
                           << connect(q, &TQuery::afterClose, this, dropMarks)
                           << connect(q, &TQuery::afterOpen, this, [this] {
                                  // With m_fetchRecords set, every open fetches all rows.
                                  if (m_fetchRecords && m_query)
                                      m_query->fetchAll();
                              });
    }
    m_model->setQuery(q);
    // A sort declared by setColumns before a query was known is applied now.
    if (m_initialSortPending)
        applyInitialSort();
    onRecordChanged();
}

void TCCDBGrid::onModelReset()
{
    // A hint names the row it was opened on: a new read may have removed it.
    closeHint();
    // Auto columns are rebuilt from the model's fields. A field already known keeps its settings,
    // but colIndex -1 makes its position follow the model.
    if (m_autoColumns) {
        QList<TColumn> columns;
        for (const QString &name : m_model->columnFields()) {
            TColumn c = TColumn::make(name);
            for (const TColumn &old : std::as_const(m_columns))
                if (old.fieldName == name) {
                    c = old;
                    c.colIndex = -1;
                }
            columns << c;
        }
        m_columns = columns;
    }
    // Measured widths belong to the old rows and are discarded.
    m_measuredWidths.clear();
    applyColumnsToView();
    updateStatus();
}

void TCCDBGrid::onRecordChanged()
{
    // No following happens while the query is inactive or has its controls disabled, as during
    // rereadWith.
    if (!m_query || !m_query->isActive() || m_query->controlsDisabled())
        return;
    const int row = m_query->currentRow();
    // m_followingQuery keeps viewCurrentChanged from writing this move back into the query.
    m_followingQuery = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // The current column is kept, clamped to the last column. For example, column 5 with 3
        // columns gives 2, and an invalid index (-1) gives 0.
        const int column = qMax(0, m_view->currentIndex().column());
        m_view->setCurrentIndex(m_model->index(row, qMin(column, qMax(0, m_model->columnCount() - 1))));
    }
    m_followingQuery = false;
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
    updateStatus();
}

void TCCDBGrid::viewCurrentChanged(int row)
{
    // The view's row is ignored while following the query, when it is negative, or when it is
    // already the query's row.
    if (m_followingQuery || !m_query || !m_query->isActive() || row < 0 || row == m_query->currentRow())
        return;
    try {
        m_query->setCurrentRow(row);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        // If moving fails, the view is put back on the query's actual row.
        onRecordChanged();
    }
    updateStatus();
}

// --- columns -------------------------------------------------------------------------------------

void TCCDBGrid::setColumns(const QList<TColumn> &columns)
{
    // An empty list means auto columns, taken from the model's fields.
    m_autoColumns = columns.isEmpty();
    m_columns = columns;
    m_designColumns = columns;
    m_layoutLoaded = false;
    bool anySorted = false;
    for (const TColumn &c : columns)
        anySorted = anySorted || c.sortUpOrDown == SortAscending || c.sortUpOrDown == SortDescending;
    // When any column declares a sort, positions are assigned and the design copy updated, so
    // restoreOriginalLayout starts from them. The sort runs once a query is known.
    if (anySorted) {
        assignInitialSortOrder(m_columns);
        m_designColumns = m_columns;
        m_initialSortPending = true;
    }
    QStringList names;
    for (const TColumn &c : std::as_const(m_columns))
        names << c.fieldName;
    // An empty field list lets the model supply every field.
    m_model->setColumnFields(m_autoColumns ? QStringList() : names);
    if (m_initialSortPending && m_query)
        applyInitialSort();
    // A grid already visible loads its stored layout now; otherwise showEvent does it.
    if (isVisible() && !m_autoColumns)
        loadLayout();
}

QList<TColumn> TCCDBGrid::columns() const { return m_columns; }

int TCCDBGrid::columnOfField(const QString &fieldName) const
{
    // The comparison ignores case, and the first match wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCCDBGrid::defaultWidth(const TColumn &c) const
{
    const TField *f = m_query ? m_query->findField(c.fieldName) : nullptr;
    // An unknown field counts as 10 characters. The title part is capped at 200. For example,
    // average char width 7 gives 74, and a 300-pixel title gives min(312, 200) = 200, so the width
    // is 200.
    const int chars = f ? f->displayWidth() : 10;
    const QString title = c.caption.isEmpty() ? (f ? f->displayLabel() : c.fieldName) : c.caption;
    return qMax(m_view->fontMetrics().averageCharWidth() * chars + 4,
                qMin(m_view->fontMetrics().horizontalAdvance(title) + 12, 200));
}

void TCCDBGrid::applyColumnsToView()
{
    m_applying = true;
    QHeaderView *header = m_view->horizontalHeader();
    // Only columns present both in the list and in the header are applied.
    const int count = qMin(int(m_columns.size()), header->count());
    for (int i = 0; i < count; ++i) {
        const TColumn &c = m_columns.at(i);
        header->resizeSection(i, c.width > 0 ? c.width : defaultWidth(c));
        header->setSectionHidden(i, !c.visible);
        if (!c.caption.isEmpty())
            m_model->setHeaderCaption(i, c.caption);
    }
    QList<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // Columns are ordered by colIndex, or by their logical index when it is -1; ties keep logical
    // order. For example, colIndex 2, -1, 0 gives keys 2, 1, 0 and the order [2, 1, 0].
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const int ka = m_columns.at(a).colIndex >= 0 ? m_columns.at(a).colIndex : a;
        const int kb = m_columns.at(b).colIndex >= 0 ? m_columns.at(b).colIndex : b;
        return ka < kb;
    });
    for (int visual = 0; visual < count; ++visual)
        header->moveSection(header->visualIndex(order.at(visual)), visual);
    // colIndex is rewritten with the real positions, which also replaces every -1.
    for (int i = 0; i < count; ++i)
        m_columns[i].colIndex = header->visualIndex(i);
    m_applying = false;
}

void TCCDBGrid::setSortingEnabled(bool on)
{
    // The flag is set on the grid, on each current column and on the design copy; clickTitle
    // requires both the grid's and the column's flag.
    m_canSortingModify = on;
    for (TColumn &c : m_columns)
        c.canSortingModify = on;
    for (TColumn &c : m_designColumns)
        c.canSortingModify = on;
    m_view->horizontalHeader()->viewport()->update();
}

void TCCDBGrid::setStyleDefColFieldName(const QString &field)
{
    m_styleField = field;
    m_view->viewport()->update();
}

void TCCDBGrid::setStyleEvent(int n, const QStringList &values)
{
    // Only n from 1 to 3 is used; other values are ignored.
    if (n >= 1 && n <= 3)
        m_styleEvents[n - 1] = values;
}

void TCCDBGrid::setStyleEventFont(int n, const QColor &textColor)
{
    if (n >= 1 && n <= 3)
        m_styleColors[n - 1] = textColor;
}

QString TCCDBGrid::marksUntilRereadHint()
{
    return QStringLiteral("Diese Liste hat keinen eindeutigen Schlüssel: Markierungen gelten nur, bis die Liste "
                          "neu gelesen wird (Sortieren, Aktualisieren).");
}

void TCCDBGrid::setWantStatusBar(bool on) { m_statusBar->setVisible(on); }

QString TCCDBGrid::cellText(int row, int column) const
{
    const TField *f = m_model->fieldOfColumn(column);
    // The text is empty when the column has no field or the grid has no query.
    return f && m_query ? m_query->displayTextAt(row, f->index()) : QString();
}

QColor TCCDBGrid::styleColorOfRow(int row, bool *matched) const
{
    if (matched)
        *matched = false;
    QColor color = palette().color(QPalette::Text);
    // Without a style field, or when the query lacks it, the palette's text colour is used.
    const TField *f = m_styleField.isEmpty() || !m_query ? nullptr : m_query->findField(m_styleField);
    if (!f)
        return color;
    const QString text = m_query->displayTextAt(row, f->index());
    for (int n = 0; n < 3; ++n) {
        if (m_styleEvents[n].contains(text)) {   // exact and case-sensitive; a later match wins
            color = m_styleColors[n];
            if (matched)
                *matched = true;
        }
    }
    return color;
}

// --- sorting and re-reading ----------------------------------------------------------------------

QString TCCDBGrid::orderByClause() const
{
    // q is dereferenced without a test; both callers, applyInitialSort and clickTitle, return
    // earlier when m_query is null.
    TQuery *q = m_query;
    // Names sort the German way; the connection may have been opened anew since the grid was made.
    registerGermanCollation(q->database());
    return buildOrderByClause(
        m_columns, [q](const QString &name) { return q->resultPosition(name); },
        [q](const QString &name) {
            const TField *field = q->findField(name);
            return field && field->kind() == TField::Kind::String;
        });
}

void TCCDBGrid::applyInitialSort()
{
    // The pending flag is cleared first, so the sort is applied once even without a query.
    m_initialSortPending = false;
    if (!m_query)
        return;
    const QString clause = orderByClause();
    // An active query is re-read with the new clause. An inactive one only receives it, with its
    // parameter values saved before setOrderBy and set back afterwards.
    if (m_query->isActive()) {
        rereadWith([clause](TQuery &q) { q.setOrderBy(clause); });
    } else {
        const QVariantMap params = m_query->paramValues();
        m_query->setOrderBy(clause);
        m_query->setParamValues(params);
    }
    m_view->horizontalHeader()->viewport()->update();
}

void TCCDBGrid::clickTitle(int column, Qt::KeyboardModifiers modifiers)
{
    if (column < 0 || column >= m_columns.size())
        return;
    closeHint();
    // beforeTitleClick and titleClick are emitted for every valid column, sortable or not.
    emit beforeTitleClick(column);
    if (m_canSortingModify && m_columns.at(column).canSortingModify && m_query) {
        applyTitleClick(m_columns, column, modifiers.testFlag(Qt::ControlModifier));
        const QString clause = orderByClause();
        rereadWith([clause](TQuery &q) { q.setOrderBy(clause); });
        m_view->horizontalHeader()->viewport()->update();
        // The new sort is stored only when autoSaveSorting allows it.
        if (autoSaveSorting())
            saveLayout();
    }
    emit titleClick(column);
}

void TCCDBGrid::reread()
{
    // This re-reads without changing the statement.
    if (m_query)
        rereadWith({});
}

void TCCDBGrid::rereadWith(const std::function<void(TQuery &)> &change)
{
    TQuery *q = m_query;
    if (!q)
        return;
    // The current row's key, its distance from the top visible row and the horizontal scroll are
    // captured so the view can look the same afterwards.
    BusyScope busy;
    const bool wasActive = q->isActive();
    const int current = q->currentRow();
    const bool hadRow = wasActive && current >= 0;
    const QString key = hadRow ? q->rowKey(current) : QString();
    const int top = m_view->rowAt(0);
    // For example, current row 40 with top row 35 gives offset 5. If the row is found at 42 after
    // the read, the scroll bar is set to 37.
    const int offset = hadRow && top >= 0 ? current - top : 0;
    const int horizontal = m_view->horizontalScrollBar()->value();
    QString error;
    // With controls disabled, onRecordChanged ignores the moves made while closing and opening.
    q->disableControls();
    q->suspendScrollEvents();
    // Rows keyed by position lose their identity with a new read: their marks end here.
    if (q->keyedByPosition() && !m_marks.isEmpty())
        clearMarks();
    m_rereading = true;
    try {
        // Parameter values are saved before closing and set back after the change, around whatever
        // the change does to the statement.
        const QVariantMap params = q->paramValues();
        q->close();
        if (change)
            change(*q);
        q->setParamValues(params);
        // A query that was closed stays closed; only its statement changes.
        if (wasActive) {
            q->open();
            if (hadRow) {
                // If the old row is no longer found, the query stays where open placed it.
                const int row = q->rowOfKey(key);
                if (row >= 0)
                    q->setCurrentRow(row);
            }
        }
    } catch (const std::exception &e) {
        // The error is shown only after controls are re-enabled and the view is updated.
        error = QString::fromUtf8(e.what());
    }
    m_rereading = false;
    q->resumeScrollEvents();
    q->enableControls();
    onRecordChanged();
    if (q->isActive() && q->currentRow() >= 0) {
        m_view->verticalScrollBar()->setValue(qMax(0, q->currentRow() - offset));
        m_view->horizontalScrollBar()->setValue(horizontal);
    }
    m_view->viewport()->update();
    if (!error.isEmpty())
        ShowErrorMessage(error);
}

// --- marks ---------------------------------------------------------------------------------------

bool TCCDBGrid::isMarkedRow(int row) const
{
    // Marks are row keys; only rows already fetched can be reported as marked.
    return m_query && !m_markSet.isEmpty() && row >= 0 && row < m_query->fetchedCount()
        && m_markSet.contains(m_query->rowKey(row));
}

void TCCDBGrid::setRowMarked(int row, bool marked)
{
    if (!m_query || row < 0 || row >= m_query->fetchedCount())
        return;
    const QString key = m_query->rowKey(row);
    // m_marks keeps marking order and m_markSet serves lookups. A key is added only once.
    if (marked && !m_markSet.contains(key)) {
        m_markSet.insert(key);
        m_marks.append(key);
    } else if (!marked && m_markSet.remove(key)) {
        m_marks.removeOne(key);
    }
}

void TCCDBGrid::toggleRowMark(int row)
{
    setRowMarked(row, !isMarkedRow(row));
    // marksChanged repaints the view and status and emits select after each toggle.
    marksChanged();
}

void TCCDBGrid::marksChanged()
{
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
    updateStatus();
    emit select();
}

QList<int> TCCDBGrid::markedRows()
{
    // Rows come back in marking order; keys no longer in the query are skipped.
    QList<int> rows;
    if (!m_query || !m_query->isActive())
        return rows;
    for (const QString &key : std::as_const(m_marks)) {
        const int row = m_query->rowOfKey(key);
        if (row >= 0)
            rows << row;
    }
    return rows;
}

void TCCDBGrid::clearMarks()
{
    m_marks.clear();
    m_markSet.clear();
    marksChanged();
}

void TCCDBGrid::markAllRows()
{
    if (!m_query || !m_query->isActive())
        return;
    BusyScope busy;
    // Every row is fetched first so that all of them can be marked.
    m_query->fetchAll();
    for (int row = 0; row < m_query->fetchedCount(); ++row)
        setRowMarked(row, true);
    marksChanged();
}

void TCCDBGrid::invertMarks()
{
    if (!m_query || !m_query->isActive())
        return;
    BusyScope busy;
    m_query->fetchAll();
    // The inverted keys are built in row order and replace both the list and the set.
    QStringList inverted;
    for (int row = 0; row < m_query->fetchedCount(); ++row) {
        const QString key = m_query->rowKey(row);
        if (!m_markSet.contains(key))
            inverted << key;
    }
    m_marks = inverted;
    m_markSet = QSet<QString>(inverted.cbegin(), inverted.cend());
    marksChanged();
}

// --- status bar ----------------------------------------------------------------------------------

void TCCDBGrid::updateStatus()
{
    TQuery *q = m_query;
    const bool active = q && q->isActive();
    const int current = active ? q->currentRow() : -1;
    // The shown row number is 1-based.
    m_status[0]->setText(current >= 0 ? QString::number(current + 1) : QString());
    if (active) {
        const int count = q->recordCount();
        // An unknown count shows "? (n)", where n is the number of rows fetched so far.
        m_status[1]->setText(count < 0 ? QStringLiteral("? (%1)").arg(q->fetchedCount()) : QString::number(count));
    } else {
        m_status[1]->setText(QStringLiteral("0"));
    }
    m_status[2]->setText(QString::number(m_marks.size()));
    // A list without a unique key marks rows by their position: the user is told how long that holds.
    m_status[2]->setToolTip(active && q->keyedByPosition() ? marksUntilRereadHint() : QString());
    QString state;
    // Priority order: search comparisons, then a failed search, then first position, then last
    // position.
    if (m_searchCompared >= 0)
        state = QString::number(m_searchCompared);
    else if (m_searchFailed)
        state = QStringLiteral("nicht gefunden");
    else if (current == 0)
        state = QStringLiteral("Erste Position");
    else if (current > 0 && q->allFetched() && current == q->fetchedCount() - 1)
        state = QStringLiteral("Letzte Position");
    else if (current > 0 && current == q->recordCount() - 1)
        state = QStringLiteral("Letzte Position");
    m_status[3]->setText(state);
}

QString TCCDBGrid::statusText(int field) const { return field >= 0 && field < 4 ? m_status[field]->text() : QString(); }

QString TCCDBGrid::statusHint(int field) const
{
    return field >= 0 && field < 4 ? m_status[field]->toolTip() : QString();
}

void TCCDBGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The first three panels each get a sixth of the width, at least 40; for example, 600 pixels
    // gives 100 each. The fourth takes the rest.
    const int w = qMax(width() / 6, 40);
    for (int i = 0; i < 3; ++i)
        m_status[i]->setFixedWidth(w);
}

// --- layout memory -------------------------------------------------------------------------------

QString TCCDBGrid::formName() const
{
    // The name comes from the explicit form name, then the window's objectName, then its class
    // name.
    if (!m_formName.isEmpty())
        return m_formName;
    const QWidget *w = window();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void TCCDBGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The stored layout is loaded only on the first show.
    if (!m_layoutLoaded && !m_autoColumns)
        loadLayout();
}

void TCCDBGrid::loadLayout()
{
    // The grid's objectName is its key in the store; without one, nothing is loaded.
    if (m_autoColumns || objectName().isEmpty())
        return;
    // This copy is kept to tell whether the stored layout changed the sort.
    const QList<TColumn> before = m_columns;
    GridLayoutStore(formName(), objectName()).load(m_version, m_columns, autoSaveSorting());
    applyColumnsToView();
    m_layoutLoaded = true;
    // A loaded sort that differs from the current one is applied by re-reading the query.
    if (autoSaveSorting()) {
        bool sortChanged = false;
        for (int i = 0; i < m_columns.size(); ++i) {
            sortChanged = sortChanged || m_columns.at(i).sortUpOrDown != before.at(i).sortUpOrDown
                          || m_columns.at(i).sortOrder != before.at(i).sortOrder;
        }
        if (sortChanged) {
            m_initialSortPending = true;
            if (m_query)
                applyInitialSort();
        }
    }
}

// Sort saving needs both the grid's flag and UserSettings::enabled().
bool TCCDBGrid::autoSaveSorting() const { return m_autoSaveSorting && UserSettings::enabled(); }

void TCCDBGrid::saveLayout()
{
    // Nothing is saved before loading, so design widths do not overwrite the stored layout.
    if (!m_layoutLoaded || m_autoColumns)
        return;
    GridLayoutStore(formName(), objectName()).save(m_columns, autoSaveSorting());
}

void TCCDBGrid::restoreOriginalLayout()
{
    // Auto columns have no stored layout, so only a re-read is done.
    if (m_autoColumns) {
        reread();
        return;
    }
    GridLayoutStore store(formName(), objectName());
    store.discard();
    // The design columns come back, but the current sort of each column is kept.
    QList<TColumn> restored = m_designColumns;
    for (int i = 0; i < restored.size() && i < m_columns.size(); ++i) {
        restored[i].sortUpOrDown = m_columns.at(i).sortUpOrDown;
        restored[i].sortOrder = m_columns.at(i).sortOrder;
    }
    m_columns = restored;
    applyColumnsToView();
    reread();
    // After discard, the version is stored again and the restored layout is saved as the new
    // state.
    store.storeVersion(m_version);
    m_layoutLoaded = true;
    saveLayout();
}

bool TCCDBGrid::hideColumn(int column)
{
    // Out-of-range or already hidden columns give false.
    if (column < 0 || column >= m_columns.size() || !m_columns.at(column).visible)
        return false;
    const int visible = int(std::count_if(m_columns.cbegin(), m_columns.cend(), [](const TColumn &c) { return c.visible; }));
    // The last visible column cannot be hidden.
    if (visible <= 1)
        return false;
    m_columns[column].visible = false;
    m_view->horizontalHeader()->setSectionHidden(column, true);
    saveLayout();
    return true;
}

void TCCDBGrid::showAllColumns()
{
    // Only columns that are visible in the design are shown again; columns hidden by design stay
    // hidden.
    for (int i = 0; i < m_columns.size() && i < m_designColumns.size(); ++i)
        if (m_designColumns.at(i).visible)
            m_columns[i].visible = true;
    applyColumnsToView();
    reread();
    saveLayout();
}

} // namespace wzx
