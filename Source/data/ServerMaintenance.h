// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Emptying and compacting a database on a PostgreSQL server, where the file-based forms (SQLite's
// online backup beside the file, VACUUM of the file) do not apply. The backup before emptying is a
// pg_dump of the data when pg_dump is installed; otherwise the user is told that the server's own
// backup is the way back.
#include "data/Database.h"

#include <QString>

namespace wzx {

struct ServerBackup
{
    bool ok = false;
    QString path;      // the file written (ok)
    QString message;   // German: where it lies, or why none was written
};

// pg_dump on the program path, or empty.
QString pgDumpProgram();
// Writes the data of every table of db (no schema, plain SQL for psql) into a new file in folder,
// named after the database and the time. The connection's password, if any, reaches pg_dump through
// its environment, never its command line.
ServerBackup dumpServerData(const Database &db, const QString &folder);
// The sentence for the question before emptying: the backup that will be written, or that the
// server's own backup applies.
QString serverBackupNotice();
// Deletes every import run with its files, truckloads, values, measurement rows and audit results in
// one transaction (TRUNCATE of the import tables together); master data, texts, code lists and settings
// stay. Throws SqlError (German, "Keine Berechtigung ..." for a role that may not).
void emptyServerImportData(const Database &db);
// VACUUM (ANALYZE) of the database: frees the space of deleted rows for reuse and renews the planner's
// statistics. Throws SqlError.
void compactServerDatabase(const Database &db);

} // namespace wzx
