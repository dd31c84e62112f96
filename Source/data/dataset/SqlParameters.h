// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace wzx {

// The one reading of an SQL text that the program does itself, shared by every statement (lists,
// edits, printouts, the import's read-backs, the command line). It reads the text as SQLite does:
// quoted literals and names ('…', "…", […], `…`) and comments (-- …, /* … */) are not code, so a
// ":X" or "ORDER BY" inside them means nothing; "::" is no parameter.

// The text with every literal, quoted name and comment blanked out (same length, same line
// breaks), so that keywords and parameters can be searched in the code alone.
QString sqlCodeOnly(const QString &sql);

// Names of the :NAME parameters of a statement, in order of first use, each once (names compare
// without regard to case, as SQLite binds them here).
QStringList parseParameterNames(const QString &sql);

// Where the statement's own sort begins: the last ORDER BY at the outer level (not inside
// parentheses), in any letter case; -1 when the statement has none.
qsizetype outerOrderByPosition(const QString &sql);

// A statement without its trailing ";" and whatever follows it on the last line, so that it can be
// wrapped as a sub-select (row count).
QString withoutTrailingSemicolon(const QString &sql);

// True for a plain SQL identifier (letters, digits, underscore; not starting with a digit): the
// only table and column names the editing statements accept.
bool isPlainIdentifier(const QString &name);

} // namespace wzx
