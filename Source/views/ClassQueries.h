// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QStringList>

namespace wzx {

// The quality table of a species: lines of the statement over xFPQUAL with the parameters
// N_FF_ID, N_FF_ID2 (integer) and COLINDEXHOLZART, COLINDEXHOLZART2 (text). Columns: COLINDEXID, Q,
// FF_ID, HOLZART, Summe_fm, Summe_Stk, COLINDEXProzent (share of the species' volume in percent),
// then the fm_/Stk_ pair of every class. Throws SqlError when xFPQUAL is missing.
QStringList BuildQualQuery(const QSqlDatabase &db);

// The totals of a species over all qualities: one sum per column of xFPQUAL from the fifth on,
// with the parameters N_FF_ID (integer) and COLINDEXHOLZART (text). columns are the result column
// names in order (the sum labels show them). Throws SqlError when xFPQUAL is missing.
struct SumQueryText
{
    QStringList lines;
    QStringList columns;
};
SumQueryText BuildSumQuery(const QSqlDatabase &db);

// Whether the class view xFPQUAL can be read (no class defined, or a definition refused: no).
bool classViewReadable(const QSqlDatabase &db);
// Why it cannot: the database's message ("no such table: xFPQUAL"); empty when it can be read.
QString classViewProblem(const QSqlDatabase &db);

} // namespace wzx
