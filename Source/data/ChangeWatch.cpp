// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ChangeWatch.h"

#include "data/PostgresSession.h"
#include "data/SharedChanges.h"

#include <QFile>
#include <atomic>
#include <optional>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace wzx {

namespace {
// A commit counted by this program that the file never showed (it failed after the count) stops
// making the file's changes look like this program's own after this long.
constexpr qint64 kUnseenCommitMs = 5000;

bool pragmaNumber(sqlite3 *db, const char *sql, qint64 *value)
{
    sqlite3_stmt *statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW;
    if (ok)
        *value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return ok;
}

// Whether the file holds no import run; nullopt when the look failed (a lock: the next change tells).
std::optional<bool> holdsNoRun(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "select 1 from WZXCHECK limit 1", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_ROW)
        return false;
    if (rc == SQLITE_DONE)
        return true;
    return std::nullopt;
}
} // namespace

ChangeWatch::ChangeWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ChangeWatch::look);
}

ChangeWatch::~ChangeWatch() { stop(); }

void ChangeWatch::start(const Database &db)
{
    stop();
    if (!wanted())
        return;
    m_db = db;
    if (pg_conn *server = db.postgresHandle()) {
        try {
            PostgresSession(server).exec(std::string("LISTEN ") + kChangeChannel);
        } catch (const PostgresError &) {
            return;
        }
        m_timer.start();
        return;
    }
    const QString path = db.filePath();
    if (path.isEmpty() || sqlite3_open_v2(QFile::encodeName(path).constData(), &m_file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_file);
        m_file = nullptr;
        return;
    }
    // A look that meets another program's lock is simply repeated at the next tick.
    sqlite3_busy_timeout(m_file, 0);
    ownChangeAnnounced();
    m_timer.start();
}

void ChangeWatch::stop()
{
    m_timer.stop();
    if (m_file) {
        sqlite3_close(m_file);
        m_file = nullptr;
    }
    if (pg_conn *server = m_db.isOpen() ? m_db.postgresHandle() : nullptr) {
        try {
            PostgresSession(server).exec(std::string("UNLISTEN ") + kChangeChannel);
        } catch (const PostgresError &) {
        }
    }
    m_db = Database();
}

bool ChangeWatch::readFileVersions(qint64 *data, qint64 *schema)
{
    return m_file && pragmaNumber(m_file, "PRAGMA data_version", data) && pragmaNumber(m_file, "PRAGMA schema_version", schema);
}

void ChangeWatch::ownChangeAnnounced()
{
    m_commits = commitsOfThisProgram();
    m_unseenCommits.invalidate();
    // A file that cannot be read this moment (another program's lock) is read at the next look, and
    // what it shows then counts as known.
    m_ownPending = m_file && !readFileVersions(&m_dataVersion, &m_schemaVersion);
}

namespace {
std::atomic<bool> g_wanted{false};
} // namespace

void ChangeWatch::setWanted(bool wanted) { g_wanted = wanted; }
bool ChangeWatch::wanted() { return g_wanted; }

ChangeWatch *ChangeWatch::of(const QObject *dataModule)
{
    return dataModule ? dataModule->findChild<ChangeWatch *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

namespace {
// Which of several changes seen at once the views follow: the one that asks them for the most.
int reach(SharedChange::Kind kind)
{
    switch (kind) {
    case SharedChange::Kind::DatabaseEmptied:
    case SharedChange::Kind::DatabaseRestored:
        return 3;
    case SharedChange::Kind::Unspecified:
        return 2;
    default:
        return 1;
    }
}
} // namespace

void ChangeWatch::look()
{
    const QList<SharedChange> changes = m_file ? lookAtFile() : lookAtServer();
    bool classes = false;
    std::optional<SharedChange> data;
    for (const SharedChange &change : changes) {
        if (change.kind == SharedChange::Kind::ClassViewsRebuilt)
            classes = true;
        else if (!data || reach(change.kind) > reach(data->kind))
            data = change;
    }
    if (classes)
        emit classesChanged();
    if (data)
        emit dataChanged(*data);
}

QList<SharedChange> ChangeWatch::lookAtServer()
{
    QList<SharedChange> changes;
    pg_conn *server = m_db.isOpen() ? m_db.postgresHandle() : nullptr;
    if (!server || !PQconsumeInput(server))
        return changes;
    const QString own = programToken();
    while (PGnotify *notify = PQnotifies(server)) {
        const auto notice = parseChangeNotice(QString::fromUtf8(notify->extra));
        PQfreemem(notify);
        if (notice && notice->token != own)
            changes << notice->change;
    }
    return changes;
}

QList<SharedChange> ChangeWatch::lookAtFile()
{
    qint64 data = 0;
    qint64 schema = 0;
    if (!readFileVersions(&data, &schema))
        return {};
    const quint64 commits = commitsOfThisProgram();
    if (m_ownPending) {
        m_ownPending = false;
        m_dataVersion = data;
        m_schemaVersion = schema;
        m_commits = commits;
        return {};
    }
    if (data == m_dataVersion && schema == m_schemaVersion) {
        // Commits of this program the file does not show: either about to, or they failed.
        if (commits != m_commits) {
            if (!m_unseenCommits.isValid())
                m_unseenCommits.start();
            else if (m_unseenCommits.hasExpired(kUnseenCommitMs))
                ownChangeAnnounced();
        }
        return {};
    }
    const bool own = commits != m_commits;
    const bool schemaChanged = schema != m_schemaVersion;
    m_dataVersion = data;
    m_schemaVersion = schema;
    m_commits = commits;
    m_unseenCommits.invalidate();
    if (own)
        return {};
    QList<SharedChange> changes;
    if (schemaChanged)
        changes << SharedChange{SharedChange::Kind::ClassViewsRebuilt, 0};
    // Whether the file was emptied: the one read of a table, and only after a change. (Emptying also
    // compacts the file, which moves its schema version.)
    const bool emptied = holdsNoRun(m_file).value_or(false);
    changes << SharedChange{emptied ? SharedChange::Kind::DatabaseEmptied : SharedChange::Kind::Unspecified, 0};
    return changes;
}

} // namespace wzx
