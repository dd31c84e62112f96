// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/InboxWatchThread.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"

#include <QElapsedTimer>

namespace wzx {

namespace {

// Nobody is asked; messages are kept for the problem signal.
class QuietFeedback : public ImportFeedback
{
public:
    bool answersAtOnce() const override { return true; }
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return false; }
    // showError and reportSkipped texts end up here; the watcher's PassFeedback passes the run's
    // errors and skips on to this object, and a failed run reports the last one.
    void showError(const QString &text) override { messages << text; }
    void reportSkipped(const QString &text) override { messages << text; }
    void reportAlreadyImported(const QString &) override {}
    void showSummary(const QString &) override {}
    void showCancelled(const QString &) override {}
    QStringList messages;
};

} // namespace

InboxWatchThread::InboxWatchThread(QString databasePath, ImportLists lists, InboxOptions options, int intervalMs,
                                   QObject *parent)
    : QThread(parent), m_databasePath(std::move(databasePath)), m_lists(std::move(lists)),
      m_options(std::move(options)), m_intervalMs(intervalMs)
{}

InboxWatchThread::~InboxWatchThread()
{
    // Sets the stop flag before waiting: the run loop checks it between files and every 50 ms
    // while idle, so wait() returns once the current file is done.
    requestStop();
    wait();
}

void InboxWatchThread::run()
{
    // Everything is caught here: an exception never leaves the thread.
    try {
        // The connection is opened on this thread, and the watcher's passes use it only here.
        DatabaseConnection connection(QStringLiteral("Eingang"));
        QString error;
        DatabaseLocation location;
        if (!parseDatabaseLocation(m_databasePath, &location, &error) || !connection.open(location, &error)) {
            emit problem(QStringLiteral("Die Datenbank kann nicht geöffnet werden: %1").arg(error));
            return;
        }
        QuietFeedback feedback;
        {
            // The inner scope destroys the watcher, which removes or re-locks its work folder,
            // before the connection closes.
            InboxWatcher watcher(connection.handle(), m_lists, feedback, m_options);
            if (!watcher.start(&error)) {
                emit problem(error);
                return;
            }
            const auto stop = [this] { return m_stop.load(); };
            while (!stop()) {
                // Cleared each pass so that a failed run reports its own last message; with no
                // messages, value(-1) gives an empty text.
                feedback.messages.clear();
                const InboxPassResult pass = watcher.pass(stop);
                if (pass.runFailed)
                    emit problem(feedback.messages.value(feedback.messages.size() - 1));
                // A pass that only gave files back, or found none, emits nothing.
                if (pass.imported + pass.alreadyImported + pass.refused > 0)
                    emit passFinished(pass.imported, pass.alreadyImported, pass.refused, pass.runId, pass.lines);
                QElapsedTimer waited;
                waited.start();
                // The wait is taken in 50 ms steps so a stop request is seen quickly: an interval
                // of 5000 ms is up to 100 sleeps.
                while (!stop() && waited.elapsed() < m_intervalMs)
                    QThread::msleep(50);
            }
        }
        connection.close();
    } catch (const std::exception &e) {
        emit problem(QString::fromUtf8(e.what()));
    }
}

} // namespace wzx
