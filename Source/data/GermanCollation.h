// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace wzx {

// German sort order for names in lists and sorts ("Sägewerk" beside "Sagerer", not after "Z"; case
// second): the collation GERMAN. SQLite gets it from QCollator (locale de_DE) on every connection; on
// PostgreSQL the same name stands for an ICU collation created once with the database
// (CREATE COLLATION german (provider = icu, locale = 'de-DE')), so the SQL text stays the same.
// Only text values are compared by it: numbers and dates sort as before.
inline constexpr char kGermanCollation[] = "GERMAN";

// "term COLLATE GERMAN": a text column or result position sorted the German way.
QString germanCollated(const QString &term);

// Registers the collation on a connection (again does no harm); false when the connection is not
// an open SQLite one.
bool registerGermanCollation(sqlite3 *connection);
bool registerGermanCollation(const QSqlDatabase &db);

// Compares two texts as the collation does: negative, zero or positive.
int compareGerman(const QString &a, const QString &b);

} // namespace wzx
