// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watched inbox inside the window application: the passes of an InboxWatcher on a thread of its
// own, with a connection of its own, every interval; what each pass did comes back as a queued signal,
// so the window shows it and announces the committed run to its views.
//
//   auto *watch = new InboxWatchThread(DatabasePath(), ImportLists::from(*dm), options, 2000, this);
//   connect(watch, &InboxWatchThread::passFinished, ...);   // on the window's thread
//   watch->start();  ...  watch->requestStop(); watch->wait();
#include "import/InboxWatch.h"

#include <QThread>
#include <atomic>

namespace wzx {

class InboxWatchThread : public QThread
{
    Q_OBJECT
public:
    InboxWatchThread(QString databasePath, ImportLists lists, InboxOptions options, int intervalMs,
                     QObject *parent = nullptr);
    ~InboxWatchThread() override;

    // Ends the thread after the file it is importing; any thread may call it.
    void requestStop() { m_stop.store(true); }

signals:
    // After a pass that did something: files imported, recognised as imported before, refused; the
    // run it committed (0: none); its log lines.
    void passFinished(int imported, int alreadyImported, int refused, qint64 runId, const QStringList &lines);
    // The watch could not start or a run failed (German).
    void problem(const QString &message);

protected:
    void run() override;

private:
    QString m_databasePath;
    ImportLists m_lists;
    InboxOptions m_options;
    int m_intervalMs;
    std::atomic<bool> m_stop{false};
};

} // namespace wzx
