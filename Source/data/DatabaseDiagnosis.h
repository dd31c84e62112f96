// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the database file cannot be used, told apart so that the user looks for the right fault: a
// file that is really missing, one another program holds, one that cannot be written, and one that
// is not a database or is damaged. A damaged file is recognised before anything is written to it.
#include <QString>

struct sqlite3;

namespace wzx {

enum class DatabaseProblem { None, Missing, InUse, NotWritable, Damaged };

struct DatabaseDiagnosis
{
    DatabaseProblem problem = DatabaseProblem::None;
    QString message;   // the German message with the path and the engine's detail

    bool usable() const { return problem == DatabaseProblem::None; }
};

// Looks at the file before a connection opens it: present, a regular file, an SQLite file of the
// length its header states, readable and writable (the file and its folder, for the journal). It reads
// the header through a descriptor of its own: call it while this process holds no connection on the
// file (closing any descriptor of a file drops the process's POSIX locks on it).
DatabaseDiagnosis checkDatabaseFile(const QString &path);

// After opening or the connect step failed with the engine's error code and message: in use, read-only,
// or damaged (an integrity check on a read-only connection tells damage from an incomplete schema).
DatabaseDiagnosis diagnoseOpenFailure(const QString &path, int sqliteErrorCode, const QString &detail);

// The exit code of the command-line program for a problem (0 for none).
int exitCodeFor(DatabaseProblem problem);

} // namespace wzx
