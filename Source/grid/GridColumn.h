// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>

namespace wzx {

// Sort state of a grid column, as stored and as shown by the arrow in its title.
enum GridSortState { SortAscending = 0, SortDescending = 1, NotSorted = 2 };

// One column definition of a data grid, in definition order.
struct TColumn
{
    QString fieldName;
    QString caption;              // title; empty: the field's display label
    int width = -1;               // pixels; -1: from the field's display width
    bool visible = true;
    int colIndex = -1;            // display position; -1: definition order
    int sortUpOrDown = NotSorted; // Title.SortUporDown
    int sortOrder = -1;           // position in the sort key, 0-based; -1 when not sorted
    bool canSortingModify = true; // whether a title click changes this column's sort state
    bool checkBox = false;        // the cell shows a check box ticked for the value 1

    static TColumn make(const QString &field, const QString &caption = QString(), int width = -1)
    {
        TColumn c;
        c.fieldName = field;
        c.caption = caption;
        c.width = width;
        return c;
    }
    TColumn &hidden() { visible = false; return *this; }
    TColumn &sorted(GridSortState state) { sortUpOrDown = state; return *this; }
    TColumn &unsortable() { canSortingModify = false; return *this; }
    TColumn &withCheckBox() { checkBox = true; return *this; }
};

} // namespace wzx
