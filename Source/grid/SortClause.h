// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "grid/GridColumn.h"

#include <QString>
#include <functional>

namespace wzx {

// Changes the sort states of the columns for a title click on column `clicked`:
// without Ctrl the column becomes the only sort key (unsorted → ascending → descending → no sort at
// all); with Ctrl it is added as the last key, turned to descending in place, or removed, the keys
// behind it moving up.
void applyTitleClick(QList<TColumn> &columns, int clicked, bool ctrl);

// Gives the columns declared ascending or descending their sort positions, in definition order,
// as if their titles had been Ctrl-clicked.
void assignInitialSortOrder(QList<TColumn> &columns);

// The 1-based position of a field among the query's result columns (0 when unknown).
using FieldPosition = std::function<int(const QString &fieldName)>;

// Whether a field holds text (names, numbers as text): sorted the German way (GermanCollation.h).
using FieldIsText = std::function<bool(const QString &fieldName)>;

// The ORDER BY line for the sorted columns ("" when none is sorted): field names, or for fields
// whose name begins with COLINDEX (computed columns) their position in the result; text fields with
// the German collation.
QString buildOrderByClause(const QList<TColumn> &columns, const FieldPosition &position, const FieldIsText &isText = {});

// The statement with its sort replaced (SqlStatement::setSort on a base text): the statement's own
// outer ORDER BY, in any letter case, is cut off with what follows it, empty lines at the end are
// removed, a ";" on the last line is cut off with what follows it, and the clause is added as the
// last line.
QString rewriteOrderBy(const QString &sqlText, const QString &orderByClause);

} // namespace wzx
