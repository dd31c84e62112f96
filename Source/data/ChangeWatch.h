// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hears what other programs change on the same database, on the window's thread, within two seconds:
//   on a server  the notices of announceToOtherPrograms (LISTEN on the program's own connection; the
//                look for them is a read of what the socket already holds, no statement);
//   on a file    SQLite's PRAGMA data_version (another connection committed) and schema_version (views
//                were rebuilt), read on a small connection of its own that never holds a read open
//                (the window's lists keep their statements open, which would hide the change).
// Nothing polls a table: only after the file changed does one look say whether it was emptied.
// This program's own changes are announced in the program itself and are not reported again: a server
// notice with this program's token is passed over, and a file change that came with commits of this
// program (commitsOfThisProgram) is its own.
//
// The data module owns one (ChangeWatch::of(dm)), starts it when the database opens and stops it when it
// closes; a class rebuild elsewhere comes to the views as the data module's classViewsAboutToChange and
// classViewsChanged, a data change as this object's dataChanged:
//
//   connect(ChangeWatch::of(dm), &ChangeWatch::dataChanged, this, [this](const SharedChange &c) { ... });
#include "data/Database.h"
#include "data/SharedChanges.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

struct sqlite3;

namespace wzx {

class ChangeWatch : public QObject
{
    Q_OBJECT
public:
    explicit ChangeWatch(QObject *parent = nullptr);
    ~ChangeWatch() override;

    // The watch of the data module (its child), or null.
    static ChangeWatch *of(const QObject *dataModule);
    // Only a program with open views watches (the window application switches it on; a test that
    // shows views does too): the command line has no view to tell and no event loop to look from.
    static void setWanted(bool wanted);
    static bool wanted();

    // Starts watching the database of db (this thread's connection): the server's channel is listened
    // to on db itself, a file is watched through a connection of its own. A watch that cannot start
    // stays off without a word (the views still read at F5).
    void start(const Database &db);
    void stop();
    bool isWatching() const { return m_timer.isActive(); }
    // This program announced a change of its own: what the file shows now is known.
    void ownChangeAnnounced();
    // One look now (the timer's; a test's).
    void look();

    static constexpr int kIntervalMs = 500;

signals:
    // Other programs rebuilt the class views since the last look.
    void classesChanged();
    // Other programs changed the imported data since the last look: the change that asks the views for
    // the most (emptied before unknown before an import or deletion).
    void dataChanged(const wzx::SharedChange &change);

private:
    QList<SharedChange> lookAtServer();
    QList<SharedChange> lookAtFile();
    bool readFileVersions(qint64 *data, qint64 *schema);

    QTimer m_timer;
    Database m_db;
    sqlite3 *m_file = nullptr;
    qint64 m_dataVersion = 0;
    qint64 m_schemaVersion = 0;
    quint64 m_commits = 0;
    bool m_ownPending = false;   // this program's own change is announced, the file not read since
    // Commits of this program that the file has not shown yet (a commit counted just before it is done).
    QElapsedTimer m_unseenCommits;
};

} // namespace wzx
