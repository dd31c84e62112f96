// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An import on a thread of its own, with a connection of its own: the window's thread stays free to
// repaint and to take "Abbrechen" while the run writes.
//
//   ImportThread thread(DatabasePath(), ImportLists::from(*dm), ImportRequest::choice(path), feedback);
//   connect(&thread, &ImportThread::statusChanged, ...);      // queued to the window's thread
//   connect(cancelButton, &QPushButton::clicked, [&] { thread.requestCancel(); });
//   connect(&thread, &QThread::finished, ...);                  // then thread.outcome()
//   thread.start();
//
// The questions and messages of the run go to `answers` on the thread that made the ImportThread; the
// worker waits for each answer (a blocking queued call), so the owner must keep its event loop running
// until finished() and never wait for the thread while a run is on. runImportRequest is the same run
// for a caller that is already on a thread of its own (an inbox watcher).
#include "import/ImportFeedback.h"
#include "import/ImportRun.h"

#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

namespace wzx {

// What a run is asked to import.
struct ImportRequest
{
    enum class Kind { Choice, Paths };
    Kind kind = Kind::Paths;
    QStringList paths;
    bool folderOfFiles = false;

    // A file the user chose: the folder question first, then the file or its folder.
    static ImportRequest choice(const QString &path) { return {Kind::Choice, {path}, false}; }
    // Several paths at once (dropped files, the command line, an inbox): folders, archives, documents.
    static ImportRequest ofPaths(const QStringList &paths, bool folderOfFiles = false)
    {
        return {Kind::Paths, paths, folderOfFiles};
    }
};

struct ImportOutcome
{
    bool committed = false;
    qint64 runId = 0;
    QString summary;   // empty when the run had no file row
    int alreadyImported = 0;   // documents or files left out because their hash is stored (each said so)
};

// One run of the request on a connection of its own, opened on the calling thread to databasePath.
// busyStatus gets the word while another program's transaction is waited for.
// databasePath: the database's location as DatabaseLocation::text() gives it (a file's path, or a server's
// URL, opened with the password the window was given, if any).
ImportOutcome runImportRequest(const QString &databasePath, const ImportLists &lists, const ImportRequest &request,
                               ImportFeedback &feedback, const std::function<void(const QString &)> &busyStatus = {});

class ImportThread : public QThread
{
    Q_OBJECT
public:
    ImportThread(QString databasePath, ImportLists lists, ImportRequest request, ImportFeedback &answers,
                 QObject *parent = nullptr);
    ~ImportThread() override;

    // "Abbrechen": the run stops before its next element and rolls back. Any thread may call it.
    void requestCancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }
    // The result, once finished() has come.
    ImportOutcome outcome() const { return m_outcome; }

signals:
    // The run's status panels and progress, at most every few hundredths of a second.
    void statusChanged(const QString &text, int panel);
    void progressChanged(int position, int maximum, bool visible);
    // The run as a whole (RunProgress), at the same pace.
    void runProgressChanged(int document, int documents, int truckload, int truckloads);

protected:
    void run() override;

private:
    class Relay;
    friend class Relay;

    QString m_databasePath;
    ImportLists m_lists;
    ImportRequest m_request;
    ImportFeedback &m_answers;
    std::atomic<bool> m_cancel{false};
    ImportOutcome m_outcome;
};

} // namespace wzx
