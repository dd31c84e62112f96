// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's helpers beside display: search by typing, hints for long texts, the context menu
// and optimal column widths.
#include "grid/widgets/TCCDBGrid.h"

#include "data/dataset/TQueryModel.h"
#include "grid/widgets/TCCDBGridView.h"
#include "grid/widgets/TExportGridToCsv.h"
#include "common/UserInteraction.h"

#include <QLabel>
#include <QMenu>

namespace wzx {

// --- search by typing ----------------------------------------------------------------------------

void TCCDBGrid::armSearch(int column)
{
    // Does nothing when search by typing is off or the column lies outside the definitions, so the
    // search stays on its previous column or stays disarmed.
    if (!m_incrementalSearch || column < 0 || column >= m_columns.size())
        return;
    // Only a change of column drops the typed text. typeSearch, searchBackspace and
    // clearSearchText call armSearch again with the same column just to refresh and place the
    // hint.
    if (m_searchColumn != column)
        m_searchText.clear();
    m_searchColumn = column;
    m_searchHint->setText(searchHintText());
    m_searchHint->adjustSize();
    QHeaderView *header = m_view->horizontalHeader();
    // The hint sits just below the column's title, at the section's left edge in viewport
    // coordinates, so a horizontally scrolled header still puts it over the right column.
    const QPoint at(header->sectionViewportPosition(column), header->height());
    m_searchHint->move(header->viewport()->mapToGlobal(at));
    m_searchHint->show();
}

void TCCDBGrid::disarmSearch()
{
    m_searchColumn = -1;
    m_searchText.clear();
    m_searchHint->hide();
}

void TCCDBGrid::clearSearchText()
{
    m_searchText.clear();
    m_searchFailed = false;
    // Re-arming here only refreshes the hint, which now shows the first hint string alone; a
    // disarmed grid keeps its hint hidden.
    if (searchArmed())
        armSearch(m_searchColumn);
    updateStatus();
}

QString TCCDBGrid::searchHintText() const { return m_firstHint + m_searchText; }

bool TCCDBGrid::searchHintVisible() const { return m_searchHint->isVisible(); }

void TCCDBGrid::typeSearch(const QString &text)
{
    if (!searchArmed())
        return;
    // Typed characters extend the prefix and the search starts over among the rows on screen.
    // Typing 'M' then 'a' looks for 'Ma' from the visible top, not from the row found for 'M'.
    m_searchText += text;
    armSearch(m_searchColumn);
    runSearch(-1);
}

void TCCDBGrid::searchBackspace()
{
    if (!searchArmed())
        return;
    m_searchText.chop(1);
    armSearch(m_searchColumn);
    // An emptied text counts as no failure and goes to the first row instead of searching, since
    // runSearch ignores an empty text.
    if (m_searchText.isEmpty()) {
        m_searchFailed = false;
        if (m_query && m_query->isActive())
            m_query->first();
        updateStatus();
        return;
    }
    runSearch(-1);
}

void TCCDBGrid::searchAgain()
{
    // Continues after the current row to the end, without the on-screen pass and without wrapping
    // to the first row.
    if (searchArmed() && m_query && m_query->isActive())
        runSearch(m_query->currentRow() + 1);
}

bool TCCDBGrid::findFrom(int from, int to, int *found)
{
    const qsizetype length = m_searchText.size();
    // A negative `to` means no upper bound; a negative `from` is clamped to the first row.
    for (int row = qMax(0, from); to < 0 || row <= to; ++row) {
        // Fetches further batches until the row exists or the query has nothing left, so a search
        // can run past what has been read so far; past the last row it returns false.
        while (row >= m_query->fetchedCount() && !m_query->allFetched())
            m_query->fetchMore();
        if (row >= m_query->fetchedCount())
            return false;
        // Counts the rows compared in this run; runSearch sets it to 0 before the run and to -1
        // afterwards.
        ++m_searchCompared;
        // Case-insensitive prefix match on the displayed text: with the search text 'mü', a cell
        // 'Müller' matches because its first two characters compare equal ignoring case.
        if (cellText(row, m_searchColumn).left(length).compare(m_searchText, Qt::CaseInsensitive) == 0) {
            *found = row;
            return true;
        }
    }
    return false;
}

// startRow < 0: a changed text, searched among the rows on screen and then from the first row;
// otherwise from startRow to the end.
void TCCDBGrid::runSearch(int startRow)
{
    if (!m_query || !m_query->isActive() || m_searchText.isEmpty())
        return;
    BusyScope busy;
    m_searchCompared = 0;
    int found = -1;
    try {
        bool ok;
        if (startRow >= 0) {
            ok = findFrom(startRow, -1, &found);
        } else {
            // rowAt gives -1 where no row lies at that pixel. At the top that is clamped to 0. At
            // the bottom it means the rows end above the viewport's lower edge, so the last
            // fetched row bounds the pass.
            const int top = qMax(0, m_view->rowAt(0));
            int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
            if (bottom < 0)
                bottom = m_query->fetchedCount() - 1;
            ok = findFrom(top, bottom, &found);
            // Only when no visible row matches and the option is on is the whole query searched
            // from row 0, which passes over the visible rows a second time.
            if (!ok && m_searchFromFirst)
                ok = findFrom(0, -1, &found);
        }
        m_searchFailed = !ok;
        if (ok)
            m_query->setCurrentRow(found);
    } catch (const std::exception &e) {
        // A failing fetch or comparison is reported to the user, and the counter reset and status
        // update below still run.
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    m_searchCompared = -1;
    updateStatus();
}

// --- hints ---------------------------------------------------------------------------------------

bool TCCDBGrid::showHintForCell(int row, int column)
{
    // Any open hint closes first, so a refused cell leaves no stale hint behind.
    closeHint();
    if (!hintMayShow() || !m_query || !m_query->isActive() || row < 0 || row >= m_query->fetchedCount() || column < 0
        || column >= m_columns.size())
        return false;
    QString text;
    bool want = false;
    if (m_bigTextHint) {
        // For the handler's call the query stands on the cell's row, so the handler reads that
        // row's fields.
        TQuery::RowScope scope(*m_query, row);
        m_bigTextHint(this, column, text, want);
    }
    // Without a text from the handler, the cell's own text is used, and only if it is wider than
    // the column less 4 pixels: a 200-pixel text in a 150-pixel column shows, a 120-pixel one does
    // not.
    if (!want || text.isEmpty()) {
        text = cellText(row, column);
        const int available = m_view->columnWidth(column) - 4;
        if (text.isEmpty() || m_view->fontMetrics().horizontalAdvance(text) <= available)
            return false;
    }
    // The hint wraps at the grid's width, but never narrower than 100 pixels.
    m_hint->setMaximumWidth(qMax(width(), 100));
    m_hint->setText(text);
    m_hint->adjustSize();
    const QRect cell = m_view->visualRect(m_model->index(row, column));
    m_hint->move(m_view->viewport()->mapToGlobal(cell.topLeft()));
    m_hint->show();
    m_hintRow = row;
    m_hintColumn = column;
    // Application-wide filtering starts only once a hint is actually open.
    watchHint(true);
    return true;
}

void TCCDBGrid::closeHint()
{
    // m_hint may still be null here, which the check below allows; the row and column are reset so
    // that no cell counts as hinted.
    watchHint(false);
    if (m_hint)
        m_hint->hide();
    m_hintRow = m_hintColumn = -1;
}

bool TCCDBGrid::hintVisible() const { return m_hint->isVisible(); }

QString TCCDBGrid::hintText() const { return m_hint->text(); }

// --- context menu --------------------------------------------------------------------------------

QMenu *TCCDBGrid::contextMenu(int column)
{
    // Each call builds a new menu and deletes the one before, so the returned pointer is valid
    // only until the next call.
    delete m_menu;
    m_menu = new QMenu(this);
    // The view's own commands for the row (added to the grid with addAction) come first.
    if (!actions().isEmpty()) {
        m_menu->addActions(actions());
        m_menu->addSeparator();
    }
    if (m_multiSelect)
        m_menu->addAction(QStringLiteral("Alle Zeilen markieren"), this, &TCCDBGrid::markAllRows);
    m_menu->addAction(QStringLiteral("Alle Zeilen demarkieren"), this, &TCCDBGrid::clearMarks);
    if (m_multiSelect)
        m_menu->addAction(QStringLiteral("Markierung invertieren"), this, &TCCDBGrid::invertMarks);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Originaleinstellungen wiederherstellen"), this, &TCCDBGrid::restoreOriginalLayout);
    QAction *hide = m_menu->addAction(QStringLiteral("Spalte ausblenden"), this, [this, column] { hideColumn(column); });
    // A negative column, meaning the click hit no column, leaves the entry disabled.
    hide->setEnabled(column >= 0);
    m_menu->addAction(QStringLiteral("Spalten einblenden"), this, &TCCDBGrid::showAllColumns);
    m_menu->addAction(QStringLiteral("Optimale Spaltenbreiten einstellen"), this, &TCCDBGrid::setOptimalColumnWidths);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Exportieren..."), this, &TCCDBGrid::exportToCsv);
    return m_menu;
}

void TCCDBGrid::exportToCsv()
{
    TExportGridToCsv exporter(this);
    exporter.execute();
}

// --- optimal widths ------------------------------------------------------------------------------

int TCCDBGrid::measureColumn(int column)
{
    // Widths are cached per column and the cache is not cleared here, so measuring a column again
    // returns its first result.
    if (auto it = m_measuredWidths.constFind(column); it != m_measuredWidths.cend())
        return it.value();
    const QFontMetrics fm = m_view->fontMetrics();
    const QString title = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Starts from the title's width plus the 11-pixel allowance when that is on.
    int width = m_view->horizontalHeader()->fontMetrics().horizontalAdvance(title) + (m_xpStyle ? 11 : 0);
    if (m_query && m_query->isActive()) {
        m_query->fetchAll();   // over all rows; the current row stays
        const TField *f = m_model->fieldOfColumn(column);
        // Check box columns skip the text measuring and instead take at least 17 pixels below.
        if (f && !m_columns.at(column).checkBox)
            for (int row = 0; row < m_query->fetchedCount(); ++row)
                width = qMax(width, fm.horizontalAdvance(m_query->displayTextAt(row, f->index())));
    }
    if (m_columns.at(column).checkBox)
        width = qMax(width, 17);
    // Adds three pixels of margin: a longest text of 80 pixels with a narrower title gives 83.
    width += 3;
    m_measuredWidths.insert(column, width);
    return width;
}

void TCCDBGrid::setOptimalColumnWidth(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    BusyScope busy;
    const int width = measureColumn(column);
    m_columns[column].width = width;
    m_view->horizontalHeader()->resizeSection(column, width);
    // The layout is saved after every single column, so setOptimalColumnWidths saves it once per
    // column.
    saveLayout();
}

void TCCDBGrid::setOptimalColumnWidths()
{
    BusyScope busy;
    // Each per-column call opens its own BusyScope inside this outer one.
    for (int column = 0; column < m_columns.size(); ++column)
        setOptimalColumnWidth(column);
}

} // namespace wzx
