// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The query plans of a list as a view runs it: its statement (base, filter lines, sort) and the row
// count without the sort, each through EXPLAIN QUERY PLAN, printed to stdout as an indented tree.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

namespace wzx::bench {

void printListPlans(const QSqlDatabase &db, const char *what, const QStringList &sql, const QStringList &filter,
                    const QVariantMap &params);

} // namespace wzx::bench
