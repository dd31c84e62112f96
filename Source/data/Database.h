// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connection handle: one open connection and the engine it speaks. Every query, the import, the
// printouts and the command line are given one explicitly; nothing reaches for a process-wide
// connection. A connection belongs to the thread that opened it: a worker (the import) opens its own
// through DatabaseConnection.
//
//   DatabaseConnection connection(QStringLiteral("Import"));    // on the worker's thread
//   if (!connection.open(path, &error)) ...
//   Database db = connection.handle();
//   TQuery q(db);  execOrThrow(db, "...");  ImportRun run(db, lists, feedback);
//
// Two engines: the SQLite file (the embedded default) and a PostgreSQL server (an office's shared
// database). DatabaseEngine says which one a handle speaks; where the engines differ (the journal, the
// bulk paths of the import) the handle's engine chooses the piece (see sqliteHandle(), postgresHandle(),
// journalMode()).
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace wzx {

struct DatabaseLocation;

enum class DatabaseEngine { Sqlite, PostgreSql };

// How SQLite keeps a transaction's changes before they reach the file: the write-ahead log (local
// disks: readers never block the writer) or the rollback journal (network file systems, where the
// log's shared memory does not work across hosts).
enum class JournalMode { Wal, Rollback };

class Database
{
public:
    Database() = default;
    // A handle on a Qt connection (implicit, so helpers written against QSqlDatabase keep working
    // while they move to this handle).
    Database(const QSqlDatabase &connection);   // NOLINT(google-explicit-constructor)

    bool isValid() const { return m_connection.isValid(); }
    bool isOpen() const { return m_connection.isOpen(); }
    DatabaseEngine engine() const { return m_engine; }
    QString connectionName() const { return m_connection.connectionName(); }
    // The Qt connection, for text run as typed (SQL console) and the helpers that take one.
    QSqlDatabase connection() const { return m_connection; }
    operator QSqlDatabase() const { return m_connection; }   // NOLINT(google-explicit-constructor)
    // The engine's own handle for the bulk paths (SQLite's C API); null for another engine.
    sqlite3 *sqliteHandle() const;
    // libpq's connection under a server handle (COPY for the import's bulk values); null for SQLite.
    pg_conn *postgresHandle() const;
    QString filePath() const { return m_connection.databaseName(); }
    // The journal in use on this connection.
    JournalMode journalMode() const;

private:
    QSqlDatabase m_connection;
    DatabaseEngine m_engine = DatabaseEngine::Sqlite;
};

// The German name of a journal mode, as the program's information window shows it.
QString journalModeText(JournalMode mode);

// Which journal a database file gets: the setting JOURNAL in WZXReader.ini ([EINSTELLUNGEN],
// "WAL" or "ROLLBACK"; anything else or missing: decided by the file system), else the rollback
// journal on a network file system and the write-ahead log on a local one.
JournalMode chosenJournalMode(const QString &databasePath);
// True when the folder of the path lies on a network file system (NFS, SMB/CIFS, AFS, Ceph, 9P,
// FUSE and the like), read from statfs.
bool isOnNetworkFileSystem(const QString &path);

// The settings every server session of the program starts with (date and text forms, how cursors are
// planned, read-only when asked); throws SqlError.
void prepareServerSession(const QSqlDatabase &db, bool readOnly = false);

// Puts a closed database file (a backup written by VACUUM INTO) into the rollback journal, so it is one
// file that opens anywhere; false when it cannot be opened or changed.
bool useRollbackJournal(const QString &path);

// Opens and owns one connection on the calling thread: foreign keys on, the wait for another
// program's transaction installed (its status line goes to busyStatus, or to UserInteraction when
// none is given). Closing checkpoints the write-ahead log, so that the last connection leaves the
// database as one file.
class DatabaseConnection
{
public:
    // purpose names the connection (a number is added when the name is taken).
    explicit DatabaseConnection(const QString &purpose);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    // The status line of the wait for another program's transaction, for a connection whose thread
    // must not reach the user directly (a worker).
    void setBusyStatus(std::function<void(const QString &)> status);
    // Opens the file (never creates one); on failure returns false with the engine's text and result
    // code. readOnly adds QSQLITE_OPEN_READONLY.
    bool open(const QString &path, QString *error = nullptr, int *resultCode = nullptr, bool readOnly = false);
    // Opens the chosen database: the file as above, or the server (QPSQL) with the password the window
    // asked for, if any; readOnly makes every transaction of a server connection read-only.
    bool open(const DatabaseLocation &location, QString *error = nullptr, int *resultCode = nullptr,
              bool readOnly = false);
    // Puts the connection into the journal mode chosen for its file. Read-only connections and a
    // mode that cannot be changed now (another program has the file open) leave it as it is.
    void applyJournalMode();
    void close();
    bool isOpen() const;
    Database handle() const;
    QString name() const { return m_name; }

private:
    QString m_name;
    std::unique_ptr<std::function<void(const QString &)>> m_busyStatus;
};

} // namespace wzx
