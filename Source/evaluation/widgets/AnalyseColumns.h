// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The column lists of the evaluation view's two fixed grids.
#include "grid/GridColumn.h"

namespace wzx {

class TQuery;

// WZXFILE_Grid: the truckload list, every column of WZXFILE in the form's order.
QList<TColumn> truckloadListColumns();
// FPLIST1_Grid: one row per log; AbwKZ is calculated and cannot be sorted by.
QList<TColumn> logListColumns();
// The calculated downgrade code AbwKZ on a log-list query, and every field read-only.
void prepareLogListQuery(TQuery *query);

} // namespace wzx
