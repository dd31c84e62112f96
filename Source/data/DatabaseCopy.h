// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Consistent copies of an SQLite database file through the engine's online backup, which copies the
// file's pages under the engine's own lock (a write-ahead log included) at about the speed of a file
// copy; VACUUM INTO rebuilds every table and index instead and takes ten times as long on a large
// database. SQLite only: another engine keeps its backups its own way.
#include <QString>

struct sqlite3;

namespace wzx {

// Copies the database open on `source` into the new file `target` (replaced if it exists). Returns
// the engine's result code (SQLITE_OK on success); error gets the engine's message.
int copyOpenDatabase(sqlite3 *source, const QString &target, QString *error);

// The same from the file `from`, opened read-only; waits for another program's transaction like every
// connection.
int copyDatabaseFile(const QString &from, const QString &target, QString *error);

// A backup of the database open on `source`: copied beside the backup as `backup` + partSuffix,
// flushed to the disk, then renamed over an earlier backup in one step, so an earlier backup is only
// ever replaced by a complete copy. On failure nothing is left but the earlier backup; error gets a
// German reason.
bool writeBackupCopy(sqlite3 *source, const QString &backup, const QString &partSuffix, QString *error);

} // namespace wzx
