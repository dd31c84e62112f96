// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace wzx {

class TCCDBGrid;

// The table inside TCCDBGrid: mouse and key gestures of marking, searching and hints.
class TCCDBGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TCCDBGridView(TCCDBGrid *grid);
    // A hint about to open is forgotten (a key or a click came first).
    void stopHintTimer() { m_hintTimer.stop(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void walkMarking(int target);
    TCCDBGrid *m_grid;
    QTimer m_hintTimer;
    QPoint m_hintPos;
};

// Column titles: sort arrows and positions, title clicks (release without movement), resting
// the mouse arms the search.
class TCCDBGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TCCDBGridHeader(TCCDBGrid *grid);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool nearBorder(const QPoint &pos) const;
    TCCDBGrid *m_grid;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_moved = false;
    QTimer m_searchTimer;
    int m_restColumn = -1;
};

// The row indicator: arrow for the current row, dot for a marked row; pressing toggles the mark,
// dragging toggles each row passed.
class TCCDBGridIndicator : public QHeaderView
{
    Q_OBJECT
public:
    explicit TCCDBGridIndicator(TCCDBGrid *grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TCCDBGrid *m_grid;
    int m_lastRow = -1;
    bool m_dragging = false;
};

// Draws a cell: highlight of current and marked rows, style colours, check boxes.
class TCCDBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TCCDBGridDelegate(TCCDBGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TCCDBGrid *m_grid;
};

} // namespace wzx
