// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A watched inbox folder: XML and ZIP files that appear in it are imported once they are complete,
// then moved to the archive (ARCHIVE/JJJJ/MM/, where the import keeps its originals) or, when refused,
// to INBOX/Fehler/ with a text file of the reasons beside them.
//
// Exactly once, also after a crash and with several watchers on one folder (several workstations on
// one database): a file is claimed by renaming it into a work folder of this watcher
// (INBOX/.wzx-arbeit/<host>-<pid>-<n>/, held by a lock on a file in it); only one rename can win. The
// import stores each document's SHA-256 in its transaction, so after a kill a claimed file whose hash
// is stored was imported (it is only moved on), one whose hash is not is imported again. The work
// folder of a watcher that died (its lock is free) is taken over by the next pass of any watcher.
//
// A pass works on the connection it is given, in the thread that opened it.
#include "import/ImportRun.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace wzx {

struct InboxOptions
{
    QString inbox;           // the watched folder
    QString archiveFolder;   // where originals go (configuredArchiveFolder() when empty)
    bool replaceDuplicates = false;   // the answer to the duplicate question (nobody is there to answer)
};

// What one pass did, for the log and the window's status line.
struct InboxPassResult
{
    int imported = 0;          // files imported (moved to the archive)
    int alreadyImported = 0;   // files recognised by their hash (moved to the archive with a note)
    int refused = 0;           // files moved to Fehler/
    int returned = 0;          // files given back to the inbox (stopped, or the run failed)
    bool runFailed = false;
    qint64 runId = 0;          // the import run of the pass; 0 when none was committed
    QStringList lines;         // one German line per file, for the log
};

// Whether a name in the inbox is one to import: "*.xml" or "*.zip" (any case), and none of the names a
// writer uses while it is not done ("*.part", "*.tmp", "~*", ".*").
bool isInboxCandidate(const QString &name);

class InboxWatcher
{
public:
    InboxWatcher(const Database &db, ImportLists lists, ImportFeedback &feedback, InboxOptions options);
    ~InboxWatcher();

    // Makes the work folder and takes its lock; false and *error when the inbox cannot be used.
    bool start(QString *error);

    // Looks at the inbox: a file is complete when no program has it open and its size and time are the
    // same as at the previous look. Returns the complete candidates (names).
    QStringList lookForCompleteFiles();

    // One pass: takes over the work of dead watchers, claims the complete files, imports them as one
    // run and moves each where it belongs. stop() is asked between two files: when it says yes, the
    // files not yet read go back to the inbox and the run commits what it has read.
    InboxPassResult pass(const std::function<bool()> &stop);

    // For the tests of a kill at a given moment ("beansprucht", "lesen", "vor-commit", "nach-commit"):
    // called when the watcher reaches it.
    void setMomentHook(std::function<void(const QString &moment)> hook) { m_momentHook = std::move(hook); }

    QString workFolder() const { return m_workFolder; }
    QString errorFolder() const;

private:
    struct Seen
    {
        qint64 size = -1;
        qint64 mtimeNs = 0;
    };
    class PassFeedback;

    void takeOverDeadWatchers();
    QStringList claim(const QStringList &names);
    void moment(const QString &name);
    void settle(const QString &workPath, const ImportRun::Delivered *delivered, InboxPassResult &result);
    void moveAlreadyImported(const QString &workPath, const QString &when, InboxPassResult &result);
    void refuse(const QString &workPath, const QStringList &reasons, InboxPassResult &result);
    void giveBack(const QString &workPath, InboxPassResult &result);

    Database m_db;
    ImportLists m_lists;
    ImportFeedback &m_feedback;
    InboxOptions m_options;
    QString m_workRoot;     // INBOX/.wzx-arbeit/
    QString m_workFolder;   // this watcher's own, with '/'
    int m_lockFd = -1;
    QHash<QString, Seen> m_seen;
    std::function<void(const QString &)> m_momentHook;
};

} // namespace wzx
