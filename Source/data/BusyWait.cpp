// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/BusyWait.h"

#include "common/UserInteraction.h"

#include <QThread>
#include <atomic>
#include <sqlite3.h>

namespace wzx {

namespace {
// This value is shared by every connection's handler; the default is 300000 ms.
std::atomic<int> g_waitMilliseconds{5 * 60 * 1000};
constexpr int kStepMilliseconds = 50;

// SQLite calls this with the number of earlier calls for the same lock; 0 stops waiting.
int waitForLock(void *context, int count)
{
    // SQLite passes a count of 0 on its first call for a lock, so the status appears once per wait
    // rather than at each retry.
    if (count == 0) {
        const QString text = QStringLiteral("Datenbank wird von einem anderen Programm benutzt, warte ...");
        if (const auto *status = static_cast<const std::function<void(const QString &)> *>(context))
            (*status)(text);
        else
            userInteraction().showStatus(text);
    }
    // With the default, calls 0 to 5999 each sleep 50 ms and call 6000 gives up, so the statement
    // fails as busy. The widening keeps count times 50 from overflowing.
    if (static_cast<qint64>(count) * kStepMilliseconds >= g_waitMilliseconds.load())
        return 0;
    QThread::msleep(kStepMilliseconds);
    return 1;
}
} // namespace

// A negative value becomes 0, which gives up on the first call, after the status has been shown.
void setBusyWaitMilliseconds(int milliseconds) { g_waitMilliseconds = milliseconds < 0 ? 0 : milliseconds; }
int busyWaitMilliseconds() { return g_waitMilliseconds; }

void installBusyWait(sqlite3 *db, const std::function<void(const QString &)> *status)
{
    if (db)
        sqlite3_busy_handler(db, &waitForLock, const_cast<std::function<void(const QString &)> *>(status));
}

} // namespace wzx
