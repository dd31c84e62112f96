// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/widgets/TCCDBGridView.h"

#include "data/dataset/TQueryModel.h"
#include "grid/CellColours.h"
#include "grid/widgets/TCCDBGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace wzx {

// --- table ---------------------------------------------------------------------------------------

TCCDBGridView::TCCDBGridView(TCCDBGrid *grid)
    : QTableView(grid)
    , m_grid(grid)
{
    // The grid's own header and indicator replace the defaults. The disconnects below must come
    // after these calls, because they cut the selection links of these header objects.
    setHorizontalHeader(new TCCDBGridHeader(grid));
    setVerticalHeader(new TCCDBGridIndicator(grid));
    // Title and indicator clicks have their own meaning here (sorting, marking), not selection.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    disconnect(verticalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectRow(int)));
    disconnect(verticalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectRow(int)));
    // No item selection is used. The highlight of current and marked rows is drawn by the delegate
    // from the grid's marks, not from a selection model.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are painted by TCCDBGridDelegate. With NoEditTriggers the view never opens an editor
    // by itself.
    setItemDelegate(new TCCDBGridDelegate(grid));
    setWordWrap(false);
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are the font's line height plus 4 pixels high, and keyPressEvent derives its page size
    // from this same value.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Single-shot 100 ms timer that mouseMoveEvent restarts on every move, so a hint opens only
    // after the mouse rests for 100 ms. When it fires, the cell is looked up again at m_hintPos,
    // and nothing opens over empty space.
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(100);
    connect(&m_hintTimer, &QTimer::timeout, this, [this] {
        const QModelIndex idx = indexAt(m_hintPos);
        if (idx.isValid())
            m_grid->showHintForCell(idx.row(), idx.column());
    });
}

void TCCDBGridView::mousePressEvent(QMouseEvent *event)
{
    // Any click first closes an open hint.
    m_grid->closeHint();
    const QModelIndex idx = indexAt(event->position().toPoint());
    // A right press only moves the current row onto the clicked cell and skips the base handler;
    // contextMenuEvent then opens the menu.
    if (event->button() == Qt::RightButton) {
        // The context menu acts on the row clicked ("Löschen" deletes it): make it current first.
        if (idx.isValid())
            setCurrentIndex(idx);
        return;
    }
    // Clicks outside any cell go straight to the base class.
    if (!idx.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int row = idx.row();
    // Marking gestures exist only in multi-select mode. Otherwise every left click falls through
    // to the base and just moves the current cell.
    if (event->button() == Qt::LeftButton && m_grid->multiSelect()) {
        // Ctrl+click moves the current row to the clicked row and toggles that row's mark. It
        // keeps the current column, or uses column 0 when there is no current column (-1).
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentIndex(model()->index(row, qMax(0, currentIndex().column())));
            m_grid->toggleRowMark(row);
            return;
        }
        // Shift+click marks the rows from the clicked row toward the current row, leaving the
        // current row unmarked and still current. For example, current 5 and a click on 2 give
        // step 1 and mark 2, 3 and 4. No current row (-1), or a click on the current row, marks
        // nothing.
        if (event->modifiers() & Qt::ShiftModifier) {
            const int previous = currentIndex().row();
            if (previous >= 0 && previous != row) {
                const int step = row < previous ? 1 : -1;
                for (int r = row; r != previous; r += step)
                    m_grid->setRowMarked(r, true);
                // marksChanged is called once, after the whole range is set.
                m_grid->marksChanged();
            }
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void TCCDBGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // The grid's layout is saved after every release in the table.
    m_grid->saveLayout();
}

void TCCDBGridView::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex now = indexAt(pos);
    // The cell under the previous position decides whether the mouse changed cells. Moving within
    // one cell keeps an open hint; crossing into another closes it.
    const QModelIndex before = indexAt(m_hintPos);
    if (now != before)
        m_grid->closeHint();
    m_hintPos = pos;
    // While the left button is held, no new hint is scheduled.
    if (now.isValid() && !(event->buttons() & Qt::LeftButton))
        m_hintTimer.start();
}

void TCCDBGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler is never called here. Only a left double click on a cell raises the grid's
    // dblClick signal.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit m_grid->dblClick();
}

// Used for Shift+key marking. It toggles every row from the current row toward target, target
// excluded, then makes target current. For example, current 3 and target 6 toggle 3, 4 and 5, and
// row 6 becomes current. Walking back over the same rows toggles them again.
void TCCDBGridView::walkMarking(int target)
{
    int row = currentIndex().row();
    // Without a current row or a model, nothing is walked.
    if (row < 0 || !model())
        return;
    // A target past the rows fetched so far pulls in more rows until the target is covered or no
    // more rows exist.
    while (model()->canFetchMore({}) && target >= model()->rowCount())
        model()->fetchMore({});
    // The target is clamped to the rows present. For example, Shift+Down on the last of 10 rows
    // gives target 10, clamped to 9, so no row is toggled.
    target = qBound(0, target, model()->rowCount() - 1);
    const int step = target > row ? 1 : -1;
    while (row != target) {
        m_grid->setRowMarked(row, !m_grid->isMarkedRow(row));
        row += step;
    }
    setCurrentIndex(model()->index(target, qMax(0, currentIndex().column())));
    m_grid->marksChanged();
}

void TCCDBGridView::keyPressEvent(QKeyEvent *event)
{
    m_grid->closeHint();
    const int key = event->key();
    // Only Shift, Ctrl and Alt count. Other modifier bits, such as the keypad flag, are dropped so
    // the equality tests below are not broken by them.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // While the grid's search is armed, Backspace, Escape, Return/Enter and printable text go to
    // the search instead of navigation. Keys with Ctrl or Alt, and any other keys, fall through.
    if (m_grid->searchArmed()) {
        if (key == Qt::Key_Backspace) {
            m_grid->searchBackspace();
            return;
        }
        if (key == Qt::Key_Escape) {
            m_grid->clearSearchText();
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_grid->searchAgain();
            return;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            m_grid->typeSearch(text);
            return;
        }
    }
    const int row = currentIndex().row();
    // Rows per page are the visible rows less one, at least 1. For example, a 400 pixel viewport
    // with 20 pixel rows gives 19.
    const int page = qMax(1, viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()) - 1);
    // Marking keys need multi-select mode and a current row.
    if (m_grid->multiSelect() && row >= 0) {
        // Space without modifiers toggles the current row's mark.
        if (key == Qt::Key_Space && mods == Qt::NoModifier) {
            m_grid->toggleRowMark(row);
            return;
        }
        if (mods == Qt::ShiftModifier) {
            switch (key) {
            case Qt::Key_Up: walkMarking(row - 1); return;
            case Qt::Key_Down: walkMarking(row + 1); return;
            case Qt::Key_PageUp: walkMarking(row - page); return;
            case Qt::Key_PageDown: walkMarking(row + page); return;
            // walkMarking leaves its target alone, so Home and End toggle the target row
            // themselves. For example, with current row 3, Shift+Home toggles 3, 2 and 1, then 0.
            case Qt::Key_Home:
                walkMarking(0);
                m_grid->toggleRowMark(0);
                return;
            case Qt::Key_End: {
                // All rows are fetched first, so the last row is the last of the query and not
                // just of the rows loaded so far.
                if (TQuery *q = m_grid->query())
                    q->fetchAll();
                const int last = model()->rowCount() - 1;
                walkMarking(last);
                m_grid->toggleRowMark(last);
                return;
            }
            default: break;
            }
        }
    }
    // Plain Home/End jump to the first or last row and keep the column; Ctrl is allowed but Shift
    // is not. End fetches every row first. An empty model falls through to the base class.
    if ((key == Qt::Key_Home || key == Qt::Key_End) && !(mods & Qt::ShiftModifier) && model() && model()->rowCount() > 0) {
        if (key == Qt::Key_End)
            if (TQuery *q = m_grid->query())
                q->fetchAll();
        const int target = key == Qt::Key_Home ? 0 : model()->rowCount() - 1;
        setCurrentIndex(model()->index(target, qMax(0, currentIndex().column())));
        return;
    }
    // Every other key gets the base navigation.
    QTableView::keyPressEvent(event);
}

void TCCDBGridView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Losing focus saves the layout and repaints the cells.
    m_grid->saveLayout();
    viewport()->update();
}

void TCCDBGridView::contextMenuEvent(QContextMenuEvent *event)
{
    m_grid->closeHint();
    // Only a mouse-invoked menu moves the current row to the clicked cell; a keyboard-invoked one
    // keeps it.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex idx = indexAt(event->pos());
        if (idx.isValid() && idx.row() != currentIndex().row())
            setCurrentIndex(idx);
    }
    // columnAt gives -1 to the right of the last column, and that value goes to the grid's
    // contextMenu unchanged.
    const int column = columnAt(event->pos().x());
    QMenu *menu = m_grid->contextMenu(column);
    // exec blocks until the menu is closed.
    menu->exec(event->globalPos());
}

void TCCDBGridView::leaveEvent(QEvent *event)
{
    // A pending hint must not open after the mouse has gone.
    m_hintTimer.stop();
    // The mouse left the grid; a hint under the mouse is no way out of it (its own moves decide).
    if (!m_grid->m_hint->geometry().contains(QCursor::pos()))
        m_grid->closeHint();
    QTableView::leaveEvent(event);
}

void TCCDBGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the same row needs no repaint. A row change repaints all cells, because the
    // delegate highlights the whole current row, and repaints the indicator, which draws the
    // arrow; then the grid is told the new row.
    if (current.row() != previous.row()) {
        viewport()->update();
        verticalHeader()->viewport()->update();
        m_grid->viewCurrentChanged(current.row());
    }
}

// --- titles --------------------------------------------------------------------------------------

TCCDBGridHeader::TCCDBGridHeader(TCCDBGrid *grid)
    : QHeaderView(Qt::Horizontal)
    , m_grid(grid)
{
    // Movable sections let the user reorder columns. The CSV export reads this display order back
    // through logicalIndex.
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setMouseTracking(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Resting on a title for 500 ms arms the search for that column. mouseMoveEvent restarts the
    // timer on each move over a title, and leaveEvent stops it.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(500);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] {
        if (m_restColumn >= 0)
            m_grid->armSearch(m_restColumn);
    });
}

void TCCDBGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base leaves the painter clipped to nothing: the sort mark is drawn on a fresh state.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Sections beyond the grid's columns get no sort mark.
    if (logicalIndex < 0 || logicalIndex >= m_grid->columnCount())
        return;
    const TColumn &c = m_grid->column(logicalIndex);
    // Only columns that are sorted and have a sort position get a mark.
    if (c.sortUpOrDown == NotSorted || c.sortOrder < 0)
        return;
    painter->save();
    painter->setClipRect(rect);
    // The mark is grey when the sort of this column or of the whole grid may not be changed,
    // otherwise it uses the normal title text colour.
    const bool fixed = !c.canSortingModify || !m_grid->canSortingModify();
    const QColor color = fixed ? QColor(128, 128, 128) : palette().color(QPalette::ButtonText);
    QFont small = font();
    // The number uses three quarters of the title font, never below 6 points. A pixel-sized font
    // reports -1 points and so gets 6.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() * 0.75));
    // The sort position is shown 1-based, so sortOrder 0 shows "1".
    const QString position = QString::number(c.sortOrder + 1);
    const int numberWidth = QFontMetrics(small).horizontalAdvance(position);
    const int size = 8;
    // The mark is arrow 8, gap 2, the number, and 4 spare pixels. With a 6 pixel wide number it is
    // 20 pixels wide.
    const int markWidth = size + 2 + numberWidth + 4;
    // Right after the title text, so that it shows in a column wider than the grid too; at the
    // right border when the text fills the column, on a plate of the title's colour.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const int afterText = rect.left() + margin + fontMetrics().horizontalAdvance(title) + 6;
    // The mark sits right after the text but is pushed left to end 1 pixel before the right edge,
    // and never starts left of rect.left() + 2. For example, section 0..99, a 20 pixel mark and
    // text ending at 120 give left = min(120, 78) = 78.
    const int left = qMax(rect.left() + 2, qMin(afterText, rect.right() - markWidth - 1));
    const QRect plate(left - 2, rect.top() + 2, markWidth + 2, rect.height() - 4);
    // When the mark had to move over the text, the plate hides the text beneath it.
    if (afterText > left)
        painter->fillRect(plate, palette().color(QPalette::Button));
    const int y = rect.center().y() - size / 2;
    QPainterPath arrow;
    // Ascending draws a triangle pointing up, descending one pointing down.
    if (c.sortUpOrDown == SortAscending) {
        arrow.moveTo(left, y + size);
        arrow.lineTo(left + size, y + size);
        arrow.lineTo(left + size / 2.0, y);
    } else {
        arrow.moveTo(left, y);
        arrow.lineTo(left + size, y);
        arrow.lineTo(left + size / 2.0, y + size);
    }
    arrow.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(arrow, color);
    painter->setFont(small);
    painter->setPen(color);
    painter->drawText(QRect(left + size + 2, rect.top(), numberWidth + 2, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, position);
    painter->restore();
}

// True within 4 pixels of either edge of the section under pos, which is treated as the resize
// area; a release there is not a title click.
bool TCCDBGridHeader::nearBorder(const QPoint &pos) const
{
    const int logical = logicalIndexAt(pos);
    // Outside any section, the position is not near a border.
    if (logical < 0)
        return false;
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    return pos.x() - left < 4 || right - pos.x() < 4;
}

void TCCDBGridHeader::mousePressEvent(QMouseEvent *event)
{
    m_grid->closeHint();
    // Press state for mouseReleaseEvent: only a left press counts, and m_moved resets for each new
    // press.
    m_pressPos = event->position().toPoint();
    m_pressed = event->button() == Qt::LeftButton;
    m_moved = false;
    QHeaderView::mousePressEvent(event);
}

void TCCDBGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A title click is a left release at the exact press position, with no move in between and not
    // at a section edge. A drag that moves or resizes a column therefore never reaches clickTitle.
    const bool click = m_pressed && !m_moved && pos == m_pressPos && event->button() == Qt::LeftButton
                    && !nearBorder(pos);
    m_pressed = false;
    QHeaderView::mouseReleaseEvent(event);
    if (click) {
        const int logical = logicalIndexAt(pos);
        if (logical >= 0)
            m_grid->clickTitle(logical, event->modifiers());
    }
    // The layout is saved after every release, click or not, since a release may end a column move
    // or resize.
    m_grid->saveLayout();
}

void TCCDBGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Any movement while pressed turns the press into a drag.
    if (m_pressed && pos != m_pressPos)
        m_moved = true;
    // Search arming follows the mouse only while no button is pressed.
    if (!m_pressed) {
        const int logical = logicalIndexAt(pos);
        // Entering another title disarms a search armed for a different column and makes this the
        // resting column; -1 means off any title.
        if (logical != m_restColumn) {
            if (m_grid->searchArmed() && m_grid->searchColumn() != logical)
                m_grid->disarmSearch();
            m_restColumn = logical;
        }
        // Each move over a title restarts the timer, so arming needs the mouse to stay still for
        // 500 ms. While a search is armed, the timer is not restarted.
        if (logical >= 0 && !m_grid->searchArmed())
            m_searchTimer.start();
    }
    QHeaderView::mouseMoveEvent(event);
}

void TCCDBGridHeader::leaveEvent(QEvent *event)
{
    // Leaving the titles stops a pending arm, forgets the column and disarms any search.
    m_searchTimer.stop();
    m_restColumn = -1;
    m_grid->disarmSearch();
    QHeaderView::leaveEvent(event);
}

// --- row indicator -------------------------------------------------------------------------------

TCCDBGridIndicator::TCCDBGridIndicator(TCCDBGrid *grid)
    : QHeaderView(Qt::Vertical)
    , m_grid(grid)
{
    // Rows keep the view's default height, and the indicator cannot resize them.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TCCDBGridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    // The current row is read from the view and the mark from the grid; the view's currentChanged
    // repaints this header when the row changes.
    const bool current = m_grid->view()->currentIndex().row() == logicalIndex;
    const bool marked = m_grid->isMarkedRow(logicalIndex);
    const QPointF c = QRectF(rect).center();
    if (current) {
        QPainterPath arrow;
        // A small right-pointing triangle is drawn at the section centre.
        arrow.moveTo(c.x() - 3, c.y() - 4);
        arrow.lineTo(c.x() + 2, c.y());
        arrow.lineTo(c.x() - 3, c.y() + 4);
        arrow.closeSubpath();
        painter->fillPath(arrow, ink);
    }
    if (marked) {
        painter->setBrush(ink);
        painter->setPen(Qt::NoPen);
        // Next to the arrow, the dot moves 4 pixels right so both show.
        painter->drawEllipse(QPointF(current ? c.x() + 4 : c.x(), c.y()), 2, 2);
    }
    painter->restore();
}

// Fixed at 14 pixels wide, with the height from the base.
QSize TCCDBGridIndicator::sizeHint() const { return {14, QHeaderView::sizeHint().height()}; }

void TCCDBGridIndicator::mousePressEvent(QMouseEvent *event)
{
    m_grid->closeHint();
    const int row = logicalIndexAt(event->position().toPoint());
    // Only a left press on a row in multi-select mode starts marking. The base handler is never
    // called, so the indicator has no other press behaviour.
    if (event->button() != Qt::LeftButton || row < 0 || !m_grid->multiSelect())
        return;
    m_grid->toggleRowMark(row);
    m_lastRow = row;
    // The pressed row is already toggled, and the drag goes on from it.
    m_dragging = true;
}

void TCCDBGridIndicator::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint pos = event->position().toPoint();
    QTableView *view = m_grid->view();
    int row = logicalIndexAt(pos);
    // Dragging above or below the indicator steps one row past the last one per move event and
    // scrolls it into view, so moving the mouse outside keeps extending the range.
    if (pos.y() < 0) {
        row = qMax(0, m_lastRow - 1);
        view->scrollTo(view->model()->index(row, 0));
    } else if (pos.y() >= height()) {
        row = qMin(view->model()->rowCount() - 1, m_lastRow + 1);
        view->scrollTo(view->model()->index(row, 0));
    }
    // Off any row (-1), or still on the last row, nothing changes.
    if (row < 0 || row == m_lastRow)
        return;
    // Rows after m_lastRow, up to and including row, are toggled; m_lastRow itself was toggled
    // already. For example, moving from 2 to 5 toggles 3, 4 and 5.
    const int step = row > m_lastRow ? 1 : -1;
    for (int r = m_lastRow + step; r != row + step; r += step)
        m_grid->toggleRowMark(r);
    m_lastRow = row;
}

void TCCDBGridIndicator::mouseReleaseEvent(QMouseEvent *)
{
    // Ends the drag. The layout is saved on every release, even without a marking press.
    m_dragging = false;
    m_grid->saveLayout();
}

// --- cells ---------------------------------------------------------------------------------------

TCCDBGridDelegate::TCCDBGridDelegate(TCCDBGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{}

void TCCDBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const QTableView *view = m_grid->view();
    const QPalette &pal = option.palette;
    const bool marked = m_grid->isMarkedRow(row);
    const bool current = view->currentIndex().row() == row;
    // Every grid shows its current row even without the focus.
    const bool highlighted = marked || current;
    // Unhighlighted rows use the palette's base and text colours.
    QColor background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    if (highlighted) {
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }
    // Marked rows take the grid's own colours: m_selectedAndFocused when also current, otherwise
    // m_onlySelected. The text colour is then chosen again against that background with
    // kTextContrast.
    if (marked) {
        background = current ? m_grid->m_selectedAndFocused : m_grid->m_onlySelected;
        // The highlight text colour (white) is unreadable on the light aqua of the marked current row.
        text = readableTextColour(background, {text}, kTextContrast);
    }
    bool matched = false;
    // styleColorOfRow reports through matched whether a style applies; if so, its colour decides
    // the text colour.
    const QColor style = m_grid->styleColorOfRow(row, &matched);
    if (matched) {
        // On a highlighted row the style colour is inverted, unless the inverse vanishes on the
        // background (red inverted is aqua, the marked current row's colour).
        text = highlighted ? readableStyleColour(background, style) : style;
    }
    // A disabled grid greys the text, overriding highlight and style colours.
    if (!m_grid->isEnabled())
        text = pal.color(QPalette::Disabled, QPalette::Text);

    painter->save();
    painter->fillRect(option.rect, background);
    const int column = index.column();
    // Check-box columns draw a 14 by 14 box centred in the cell instead of text. Only an EditRole
    // value of 1 shows it checked; any other value shows it unchecked.
    if (column >= 0 && column < m_grid->columnCount() && m_grid->column(column).checkBox) {
        QStyleOptionButton box;
        box.rect = QRect(option.rect.center().x() - 7, option.rect.center().y() - 7, 14, 14);
        box.state = QStyle::State_Enabled
                  | (index.data(Qt::EditRole).toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
    } else {
        painter->setPen(text);
        painter->setFont(option.font);
        // Alignment comes from the model's TextAlignmentRole; none (0) means left and vertically
        // centred. The text is inset 2 pixels on each side.
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), align ? align : int(Qt::AlignLeft | Qt::AlignVCenter),
                          index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

} // namespace wzx
