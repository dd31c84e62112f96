// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/OtherProgramNote.h"

#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

namespace wzx {

OtherProgramNote::OtherProgramNote(QWidget *parent)
    : QLabel(noteText(), parent)
{
    setObjectName(QStringLiteral("AnderesProgrammHinweis"));
    // A plain line in the colours of a tool tip: noticed, not alarming.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setContentsMargins(6, 3, 6, 3);
    // Starts hidden; the view shows it when it holds back a re-read.
    hide();
}

QString OtherProgramNote::noteText()
{
    return QStringLiteral("Neue Daten von einem anderen Arbeitsplatz – F5 zum Aktualisieren");
}

bool userWorksIn(const QWidget *view)
{
    // Any modal dialog or popup of the application counts, even one that is not over this view.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    // findChildren searches all descendants, so lists on inner pages count as well.
    for (const TCCDBGrid *grid : view->findChildren<TCCDBGrid *>()) {
        if (!grid->markedKeys().isEmpty())
            return true;
    }
    for (const TQuery *query : view->findChildren<TQuery *>()) {
        if (query->isEditing())
            return true;
    }
    return false;
}

GridPlace placeOf(TCCDBGrid *grid)
{
    GridPlace place;
    TQuery *q = grid->query();
    // An inactive query gives the default place, with no row and no marks.
    if (!q || !q->isActive())
        return place;
    const int current = q->currentRow();
    place.hadRow = current >= 0;
    place.key = place.hadRow ? q->rowKey(current) : QString();
    const int top = grid->view()->rowAt(0);
    // Example: current row 42 with row 38 at the top gives offset 4; when no row is visible the
    // offset is 0.
    place.offset = place.hadRow && top >= 0 ? current - top : 0;
    place.horizontal = grid->view()->horizontalScrollBar()->value();
    // Marks of rows keyed by position name no row after a new read.
    if (!q->keyedByPosition())
        place.marks = grid->markedKeys();
    return place;
}

void restorePlace(TCCDBGrid *grid, const GridPlace &place)
{
    TQuery *q = grid->query();
    if (!q || !q->isActive())
        return;
    if (place.hadRow) {
        const int row = q->rowOfKey(place.key);
        // A key that is no longer found leaves the current row where the re-read put it.
        if (row >= 0 && row != q->currentRow())
            q->setCurrentRow(row);
    }
    // Old marks are always cleared, so marks of rows that went do not survive.
    grid->clearMarks();
    for (const QString &key : place.marks) {
        if (const int row = q->rowOfKey(key); row >= 0)
            grid->setRowMarked(row, true);
    }
    if (!place.marks.isEmpty())
        grid->marksChanged();
    if (q->currentRow() >= 0) {
        // Example: offset 4 and the row now at 45 scroll to 41; a row at 2 scrolls to 0, not -2.
        grid->view()->verticalScrollBar()->setValue(qMax(0, q->currentRow() - place.offset));
        grid->view()->horizontalScrollBar()->setValue(place.horizontal);
    }
}

} // namespace wzx
