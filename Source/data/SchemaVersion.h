// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <span>

namespace wzx {

// The schema version of the database: in a file PRAGMA user_version, on a PostgreSQL server the table
// SCHEMAVERSION (data/ServerSchema.h). 0 is a database delivered
// before versions were kept; the delivered database (Database/095_schema_version.sql) carries
// kSchemaVersion. A change of the schema adds a step to kSchemaSteps (SchemaVersion.cpp) and raises
// kSchemaVersion.
constexpr int kSchemaVersion = 7;

// One upgrade: the statements that turn version toVersion - 1 into toVersion.
struct SchemaStep
{
    int toVersion;
    const char *sql;   // statements separated by ';', may be empty
    // Runs after the statements, in the same transaction; throws SqlError to fail the step.
    void (*then)(const QSqlDatabase &db) = nullptr;
};

enum class SchemaState { Current, Upgraded, NewerReadOnly };

// Brings the database open on db (the file at path) to kSchemaVersion: an older one is first copied
// beside it (path + ".schema<old version>"), then upgraded step by step in one transaction; a failed
// step leaves it as it was and throws SqlError with a German message. A database made by a newer
// program is reopened read-only, and the user is told so. On a server (data/ServerSchema.h) the steps run
// in one transaction without a copy (path names the database in the messages), a database without the
// schema throws SqlError naming "database init", and a newer one makes the session read-only.
SchemaState ensureSchemaVersion(QSqlDatabase &db, const QString &path);

// The same with the steps and the target version given (tests).
SchemaState ensureSchemaVersion(QSqlDatabase &db, const QString &path, std::span<const SchemaStep> steps,
                                int targetVersion);

int schemaVersionOf(const QSqlDatabase &db);
QString schemaBackupPath(const QString &path, int version);

} // namespace wzx
