// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Consistent copies of an SQLite database file. A connection that holds the write lock gets its file
// copied byte by byte under that lock (no other program can change it meanwhile), at the speed of a
// file copy; otherwise the engine's online backup copies the pages one by one under its read lock
// (four times the CPU time of a file copy on a large database). VACUUM INTO rebuilds every table and
// index instead and takes ten times as long. SQLite only: another engine keeps its backups its own way.
#include <QString>

struct sqlite3;

namespace wzx {

// Copies the database open on `source` into the new file `target` (replaced if it exists), a file in
// the rollback journal. When `source` is inside a transaction begun with "begin immediate" that has
// changed nothing yet, its file and the committed part of its write-ahead log are copied directly
// through the engine's own file handles; otherwise through the online backup. Returns the engine's
// result code (SQLITE_OK on success); error gets the engine's message or a German reason.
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
