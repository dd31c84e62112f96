// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The schema on a PostgreSQL server, made from the same definitions as the SQLite file: the files of
// Database/ (built into the program) in name order, each statement put into PostgreSQL's words by
// serverDefinition (data/SqlDialect.h), then the class views from the diameter classes. The version
// lives in a table of its own, SCHEMAVERSION (SV_VERSION), since the server has no user_version.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx {

// The version table's name on the server.
inline constexpr char kServerVersionTable[] = "SCHEMAVERSION";

// The schema's SQL files in name order (resource paths).
QStringList schemaDefinitionFiles();

// The schema's version on the server database; -1 when it has no schema of this program yet (no
// version table).
int serverSchemaVersion(const QSqlDatabase &db);

// Creates every table, key, index, view, code list and initial row on an empty server database in one
// transaction (the extension citext and the collation GERMAN with them), sets every identity after
// the rows given with their keys, and records kSchemaVersion. Throws SqlError with a German message (a
// database that has tables already, missing rights, a failed statement); the database then stays as
// it was.
void createServerSchema(const QSqlDatabase &db);

// Sets every identity column of the server's schema (every AUTOINCREMENT key) after the largest key its
// table holds, so that the next drawn key follows rows given with their keys (the error texts' numbers,
// rows moved from a file).
void setIdentitiesAfterRows(const QSqlDatabase &db);

// "Die Datenbank ... enthält noch kein Schema ...": the notice for a server database without schema,
// naming the command that makes one.
QString missingServerSchemaText(const QString &databaseName);

} // namespace wzx
