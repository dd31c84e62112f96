// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace wzx {

// The "contains" match of the filter boxes: true when `part` occurs in `text` without regard to
// case, umlauts included (Ä matches ä, as the user expects), and every character typed stands for
// itself ("_" and "%" are no wildcards). An empty part is contained in any text; a null text
// contains nothing.
bool containsText(const QString &text, const QString &part);

// Registers containsText on the connection as the SQL function CONTAINS_TEXT(text, part), which
// returns 1 or 0 (null when text or part is null). SQLite's own "like" folds only ASCII letters and
// treats "_" and "%" as wildcards, so user text is matched through this function, always as a bound
// parameter. Registering again is harmless; false when the connection is no open SQLite one.
bool registerContainsFunction(const QSqlDatabase &db);

} // namespace wzx
