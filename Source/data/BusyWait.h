// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting for another program's transaction. Receivers run the window program and scheduled
// command-line imports on one database: a statement that meets a lock waits for the other program
// (long enough for a large import) and says so once, then goes on; only after the wait it gives up.
#include <QString>
#include <functional>

struct sqlite3;

namespace wzx {

// The longest wait of one statement, in milliseconds (default five minutes; --busy-timeout sets it).
void setBusyWaitMilliseconds(int milliseconds);
int busyWaitMilliseconds();

// Installs the wait on a connection. On its first retry it shows the status
// "Datenbank wird von einem anderen Programm benutzt, warte ..." through status, or through
// UserInteraction when status is null (status must outlive the connection).
void installBusyWait(sqlite3 *db, const std::function<void(const QString &)> *status = nullptr);

} // namespace wzx
