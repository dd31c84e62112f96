#pragma once
#include <QString>
#include <QStringList>

namespace wzx {

// Names of the :NAME parameters of a statement, in order of first use, each once. Text inside
// quotes and comments is skipped, so "where X='12:30'" has no parameter.
QStringList parseParameterNames(const QString &sql);

// A statement without its trailing ";" and whatever follows it on the last line, so that it can be
// wrapped as a sub-select (row count).
QString withoutTrailingSemicolon(const QString &sql);

// True for a plain SQL identifier (letters, digits, underscore; not starting with a digit): the
// only table and column names the editing statements accept.
bool isPlainIdentifier(const QString &name);

} // namespace wzx
