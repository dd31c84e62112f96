// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QueryPlans.h"

#include "data/SqlRun.h"
#include "data/dataset/SqlStatement.h"

#include <QHash>
#include <cstdio>

namespace wzx::bench {

namespace {

// Only the parameters the text names are bound (a list's filter may leave some out).
QVariantMap namedIn(const QString &text, const QVariantMap &params)
{
    // The test is a case-insensitive substring search for ':' followed by the key, so a key "art"
    // is kept for text holding ":ART" or ":artNr".
    QVariantMap used;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (text.contains(QLatin1Char(':') + it.key(), Qt::CaseInsensitive))
            used.insert(it.key(), it.value());
    }
    return used;
}

void printPlan(const QSqlDatabase &db, const char *label, const QString &text, const QVariantMap &params)
{
    std::printf("%s:\n", label);
    SqlRows rows = execOrThrow(db, QStringLiteral("EXPLAIN QUERY PLAN ") + text, namedIn(text, params));
    // Each row's depth is its parent's depth plus one; a parent not seen before (0 for a top-level
    // row) counts as depth 0. For example, row 2 with parent 0 gets depth 1, and row 5 with parent
    // 2 gets depth 2.
    QHash<int, int> depth;   // plan row id -> depth
    while (rows.next()) {
        const int id = rows.value(0).toInt();
        const int parent = rows.value(1).toInt();
        const int d = depth.value(parent, 0) + 1;
        depth.insert(id, d);
        // "%*s" pads the empty string to 2*(d-1) spaces, so depth 1 is not indented and depth 2 is
        // indented by two spaces. Column 3 holds the plan's detail text.
        std::printf("    %*s%s\n", 2 * (d - 1), "", qUtf8Printable(rows.value(3).toString()));
    }
}

} // namespace

void printListPlans(const QSqlDatabase &db, const char *what, const QStringList &sql, const QStringList &filter,
                    const QVariantMap &params)
{
    SqlStatement statement;
    statement.setBase(sql);
    statement.setFilter(filter);
    // Each newline is followed by two spaces, so every line of the statement is indented below the
    // title.
    std::printf("\n%s\n  %s\n", what, qUtf8Printable(statement.text().replace(QLatin1Char('\n'), QStringLiteral("\n  "))));
    printPlan(db, "  plan", statement.text(), params);
    // The row count wraps the statement without its sort as a subquery.
    printPlan(db, "  plan of the row count", QStringLiteral("select count(1) from (\n%1\n)").arg(statement.unsortedText()), params);
    std::fflush(stdout);
}

} // namespace wzx::bench
