// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Database.h"

#include "common/SettingsFile.h"
#include "data/BusyWait.h"
#include "data/DatabaseLocation.h"
#include "data/SharedChanges.h"
#include "data/GermanCollation.h"
#include "data/SqlRun.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/vfs.h>

namespace wzx {

namespace {
QAtomicInt g_connectionNumber;

// File system types (statfs f_type) whose files are reached over a network or through a user-space
// driver: SQLite's write-ahead log needs shared memory on one host, which these do not give.
constexpr unsigned long kNetworkFileSystems[] = {
    0x6969,       // NFS
    0x517B,       // SMB
    0xFF534D42,   // CIFS
    0xFE534D42,   // SMB2
    0x5346414F,   // AFS
    0x6B414653,   // kAFS
    0x73757245,   // Coda
    0x00C36400,   // Ceph
    0x01021997,   // 9P (v9fs)
    0x65735546,   // FUSE (sshfs and the like)
    0x564C,       // NCP
    0x47504653,   // GPFS
    0x0BD00BD0,   // Lustre
    0x01161970,   // GFS2
    0x7461636F,   // OCFS2
};
} // namespace

Database::Database(const QSqlDatabase &connection)
    : m_connection(connection)
    , m_engine(connection.driverName() == QLatin1String("QPSQL") ? DatabaseEngine::PostgreSql : DatabaseEngine::Sqlite)
{}

pg_conn *Database::postgresHandle() const
{
    if (m_engine != DatabaseEngine::PostgreSql || !m_connection.isValid() || !m_connection.driver())
        return nullptr;
    const QVariant handle = m_connection.driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<pg_conn *const *>(handle.data());
}

sqlite3 *Database::sqliteHandle() const
{
    if (!m_connection.isValid() || !m_connection.driver())
        return nullptr;
    const QVariant handle = m_connection.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

JournalMode Database::journalMode() const
{
    if (m_engine != DatabaseEngine::Sqlite)
        return JournalMode::Rollback;
    const QString mode = scalar(m_connection, QStringLiteral("PRAGMA journal_mode")).toString();
    return mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0 ? JournalMode::Wal : JournalMode::Rollback;
}

QString journalModeText(JournalMode mode)
{
    return mode == JournalMode::Wal ? QStringLiteral("Write-Ahead-Log (WAL)") : QStringLiteral("Rollback-Journal");
}

bool isOnNetworkFileSystem(const QString &path)
{
    struct statfs info {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statfs(folder.constData(), &info) != 0)
        return false;
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
    for (unsigned long network : kNetworkFileSystems) {
        if (type == network)
            return true;
    }
    return false;
}

JournalMode chosenJournalMode(const QString &databasePath)
{
    const QString setting = readSettingsText("JOURNAL").trimmed().toUpper();
    if (setting == QLatin1String("WAL"))
        return JournalMode::Wal;
    if (setting == QLatin1String("ROLLBACK"))
        return JournalMode::Rollback;
    return isOnNetworkFileSystem(databasePath) ? JournalMode::Rollback : JournalMode::Wal;
}

bool useRollbackJournal(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// --- DatabaseConnection --------------------------------------------------------------------------

DatabaseConnection::DatabaseConnection(const QString &purpose)
{
    const int number = g_connectionNumber.fetchAndAddRelaxed(1);
    m_name = number == 0 ? purpose : purpose + QString::number(number);
    while (QSqlDatabase::contains(m_name))
        m_name = purpose + QString::number(g_connectionNumber.fetchAndAddRelaxed(1));
}

DatabaseConnection::~DatabaseConnection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void DatabaseConnection::setBusyStatus(std::function<void(const QString &)> status)
{
    m_busyStatus = status ? std::make_unique<std::function<void(const QString &)>>(std::move(status)) : nullptr;
    if (isOpen())
        installBusyWait(handle().sqliteHandle(), m_busyStatus.get());
}

bool DatabaseConnection::open(const QString &path, QString *error, int *resultCode, bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(path);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        if (resultCode)
            *resultCode = db.lastError().nativeErrorCode().toInt();
        return false;
    }
    installBusyWait(handle().sqliteHandle(), m_busyStatus.get());
    registerGermanCollation(handle().sqliteHandle());
    // Changes the file shows while this program committed are its own (ChangeWatch).
    countCommitsOf(handle().sqliteHandle());
    try {
        execOrThrow(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        if (resultCode)
            *resultCode = sqlite3_extended_errcode(handle().sqliteHandle());
        db.close();
        return false;
    }
    return true;
}

bool DatabaseConnection::open(const DatabaseLocation &location, QString *error, int *resultCode, bool readOnly)
{
    if (!location.isServer())
        return open(location.filePath, error, resultCode, readOnly);
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).driverName() != QLatin1String("QPSQL")) {
        close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (db.isOpen())
        db.close();
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setUserName(location.user);
    db.setDatabaseName(location.databaseName);
    db.setPassword(rememberedServerPassword(location));
    db.setConnectOptions(location.connectOptions());
    const bool opened = db.open();
    db.setPassword(QString());   // the driver has used it; the connection object keeps no copy
    if (!opened) {
        if (error)
            *error = db.lastError().text();
        if (resultCode)
            *resultCode = -1;
        return false;
    }
    try {
        prepareServerSession(db, readOnly);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        db.close();
        return false;
    }
    return true;
}

void prepareServerSession(const QSqlDatabase &db, bool readOnly)
{
    // The server's notices ("view does not exist, skipping") are for a console, not the program's output.
    if (pg_conn *server = Database(db).postgresHandle())
        PQsetNoticeProcessor(server, [](void *, const char *) {}, nullptr);
    // One form of dates and texts whatever the server's defaults: ISO dates ("yyyy-MM-dd hh:mm:ss"),
    // as the SQLite file holds them, and UTF-8.
    execOrThrow(db, QStringLiteral("SET DateStyle TO ISO, YMD"));
    execOrThrow(db, QStringLiteral("SET client_encoding TO 'UTF8'"));
    // The queries read through cursors (PostgresStatement) are planned for all their rows, as when they
    // ran at once: planned for the first tenth, a list sorted by its key walked the key's index through
    // the whole table to find one truckload's rows.
    execOrThrow(db, QStringLiteral("SET cursor_tuple_fraction TO 1.0"));
    // The programs on one database count each other by it (the question before emptying); the name is
    // the program's own word, no outside text.
    execOrThrow(db, QStringLiteral("SET application_name TO '%1'").arg(serverApplicationName()));
    if (readOnly)
        execOrThrow(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
}

void DatabaseConnection::applyJournalMode()
{
    sqlite3 *db = handle().sqliteHandle();
    if (!db || sqlite3_db_readonly(db, "main") == 1)
        return;
    const JournalMode wanted = chosenJournalMode(handle().filePath());
    if (handle().journalMode() == wanted)
        return;
    // A change needs the file to itself; while another program has it open the mode stays as it is,
    // without waiting for that program.
    sqlite3_busy_handler(db, nullptr, nullptr);
    sqlite3_exec(db, wanted == JournalMode::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr,
                 nullptr, nullptr);
    installBusyWait(db, m_busyStatus.get());
}

void DatabaseConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        return;
    // What the log holds goes into the file as far as no other program still reads it (never waiting for
    // one); the last connection to close then puts the rest there and removes the log and its index.
    if (sqlite3 *handle = this->handle().sqliteHandle(); handle && sqlite3_db_readonly(handle, "main") != 1)
        sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    db.close();
}

bool DatabaseConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

Database DatabaseConnection::handle() const
{
    return Database(QSqlDatabase::database(m_name, false));
}

} // namespace wzx
