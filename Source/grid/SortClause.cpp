// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SortClause.h"

#include "data/GermanCollation.h"
#include "data/dataset/SqlStatement.h"

#include <QStringList>
#include <algorithm>

namespace wzx {

// Without Ctrl, every other key is cleared and the clicked column cycles through ascending,
// descending and none. With Ctrl, only the clicked column changes, and the other keys keep their
// positions except where a removal closes a gap.
void applyTitleClick(QList<TColumn> &columns, int clicked, bool ctrl)
{
    // An index outside the list changes nothing.
    if (clicked < 0 || clicked >= columns.size())
        return;
    TColumn &col = columns[clicked];
    if (!ctrl) {
        // The next state is taken from the clicked column before the reset loop below overwrites
        // it.
        const int next = col.sortUpOrDown == NotSorted ? SortAscending
                       : col.sortUpOrDown == SortAscending ? SortDescending
                                                           : NotSorted;
        for (TColumn &c : columns) {
            c.sortUpOrDown = NotSorted;
            c.sortOrder = -1;
        }
        if (next != NotSorted) {
            col.sortUpOrDown = next;
            col.sortOrder = 0;
        }
        return;
    }
    if (col.sortUpOrDown == NotSorted) {
        // The column goes behind the highest position in use. For example, keys at 0 and 1 give 2,
        // and with no keys -1 + 1 gives 0.
        int highest = -1;
        for (const TColumn &c : std::as_const(columns))
            if (c.sortUpOrDown != NotSorted)
                highest = std::max(highest, c.sortOrder);
        col.sortUpOrDown = SortAscending;
        col.sortOrder = highest + 1;
    } else if (col.sortUpOrDown == SortAscending) {
        col.sortUpOrDown = SortDescending;
    } else {
        // Keys behind the removed one move up. For example, keys 0, 1, 2 with 1 removed leave 0
        // and 1, so positions stay contiguous from 0.
        const int removed = col.sortOrder;
        col.sortUpOrDown = NotSorted;
        col.sortOrder = -1;
        for (TColumn &c : columns)
            if (c.sortUpOrDown != NotSorted && c.sortOrder > removed)
                --c.sortOrder;
    }
}

void assignInitialSortOrder(QList<TColumn> &columns)
{
    // Ascending and descending columns get 0, 1, 2… in list order. Any other state is normalised
    // to NotSorted with position -1.
    int next = 0;
    for (TColumn &c : columns) {
        if (c.sortUpOrDown == SortAscending || c.sortUpOrDown == SortDescending)
            c.sortOrder = next++;
        else {
            c.sortUpOrDown = NotSorted;
            c.sortOrder = -1;
        }
    }
}

QString buildOrderByClause(const QList<TColumn> &columns, const FieldPosition &position, const FieldIsText &isText)
{
    // Only columns with both a direction and a position of at least 0 become keys. stable_sort
    // keeps list order for equal positions.
    QList<const TColumn *> keys;
    for (const TColumn &c : columns)
        if (c.sortUpOrDown != NotSorted && c.sortOrder >= 0)
            keys << &c;
    std::stable_sort(keys.begin(), keys.end(), [](const TColumn *a, const TColumn *b) { return a->sortOrder < b->sortOrder; });
    QStringList parts;
    for (const TColumn *c : std::as_const(keys)) {
        QString term = c->fieldName;
        // The prefix test is case-insensitive on the first eight characters. A missing callback or
        // a position of 0 leaves the field name as the term.
        if (c->fieldName.left(8).toUpper() == QLatin1String("COLINDEX")) {
            // Computed columns are sorted by their position; the position suffix is empty here.
            const int pos = position ? position(c->fieldName) : 0;
            if (pos > 0)
                term = QString::number(pos);
        }
        // The text test asks about the field name, while the term it wraps may already be a
        // position number.
        if (isText && isText(c->fieldName))
            term = germanCollated(term);
        parts << term + (c->sortUpOrDown == SortDescending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    }
    if (parts.isEmpty())
        return QString();
    // Terms are joined by a comma and a line break, for example "ORDER BY NAME ASC,\n3 DESC".
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(",\n"));
}

QString rewriteOrderBy(const QString &sqlText, const QString &orderByClause)
{
    SqlStatement statement;
    // The text is handed to SqlStatement as a list of lines, split at each "\n".
    statement.setBase(sqlText.split(QLatin1Char('\n')));
    statement.setSort(orderByClause);
    return statement.text();
}

} // namespace wzx
