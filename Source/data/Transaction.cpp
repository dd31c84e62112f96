// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Transaction.h"

#include "data/SqlFailure.h"
#include "data/TransactionStatement.h"
#include "data/SqlRun.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace wzx {

namespace {
// The engine's error goes through sqlFailureMessage with SQLite's extended code: the German
// sentence for that code first, then the engine's text and the statement.
void runOrThrow(sqlite3 *db, const char *sql)
{
    if (!db)
        throw SqlError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SqlError(sqlFailureMessage(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                         QString::fromUtf8(sql)));
}

void runOrThrow(pg_conn *db, const char *sql)
{
    // Only PGRES_COMMAND_OK counts as success. The message is copied before PQclear frees the
    // result.
    PGresult *result = PQexec(db, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString message = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    if (!ok)
        throw SqlError(sqlFailureMessage(SQLITE_ERROR, message, QString::fromUtf8(sql)));
}

QString pragmaValue(sqlite3 *db, const QByteArray &name)
{
    QString value;
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "PRAGMA " + name;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return value;
}
} // namespace

void runTransactionStatement(const Database &db, const char *sql)
{
    // A server handle wins. Without one the statement goes to the SQLite handle, where a null
    // handle throws "nicht geöffnet".
    if (pg_conn *server = db.postgresHandle())
        runOrThrow(server, sql);
    else
        runOrThrow(db.sqliteHandle(), sql);
}

TransactionGuard::TransactionGuard(const Database &db, Lock lock)
{
    // On a server the lock argument is not used; the server only gets the plain begin.
    if (pg_conn *server = db.postgresHandle()) {
        m_server = server;
        runOrThrow(m_server, "begin");
        m_active = true;
        return;
    }
    m_db = db.sqliteHandle();
    // begin immediate takes the write lock at the start, so a database held by another writer
    // fails here rather than at the first write.
    runOrThrow(m_db, lock == Lock::Immediate ? "begin immediate" : "begin");
    m_active = true;
}

TransactionGuard::TransactionGuard(sqlite3 *db, Lock lock)
    : m_db(db)
{
    runOrThrow(m_db, lock == Lock::Immediate ? "begin immediate" : "begin");
    m_active = true;
}

TransactionGuard::~TransactionGuard() { rollback(); }

void TransactionGuard::commit()
{
    // A guard that was already committed or rolled back commits nothing.
    if (!m_active)
        return;
    try {
        if (m_server) {
            // The server answers COMMIT of a transaction a failed statement spoiled with a rollback.
            if (PQtransactionStatus(m_server) == PQTRANS_INERROR)
                throw SqlError(QStringLiteral("Eine Anweisung der Transaktion ist fehlgeschlagen; nichts wurde gespeichert."));
            runOrThrow(m_server, "commit");
        } else {
            runOrThrow(m_db, "commit");
        }
    } catch (...) {
        // After a failed commit this rollback leaves the guard inactive, so the destructor does
        // nothing more.
        rollback();
        throw;
    }
    // Set only after a successful commit; the destructor's rollback then returns at once.
    m_active = false;
}

void TransactionGuard::rollback() noexcept
{
    if (!m_active)
        return;
    // Cleared first, so a second call, e.g. the destructor after an explicit rollback(), does
    // nothing.
    m_active = false;
    if (m_server) {
        // An idle server has no transaction left to end. A transaction in error is not idle, so it
        // still gets the rollback.
        if (PQtransactionStatus(m_server) != PQTRANS_IDLE)
            PQclear(PQexec(m_server, "rollback"));
        return;
    }
    // A failed statement may already have ended the transaction.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
}

PragmaGuard::PragmaGuard(const Database &db, const char *name, const QString &value)
    : m_db(db.sqliteHandle()), m_name(name)
{
    // On a server nothing is read, so m_previous stays empty and the destructor restores nothing.
    if (db.engine() != DatabaseEngine::Sqlite)
        return;
    m_previous = pragmaValue(m_db, m_name);
    runOrThrow(m_db, QByteArray("PRAGMA " + m_name + '=' + value.toUtf8()).constData());
}

PragmaGuard::~PragmaGuard()
{
    if (m_db && !m_previous.isEmpty())
        sqlite3_exec(m_db, QByteArray("PRAGMA " + m_name + '=' + m_previous.toUtf8()).constData(), nullptr, nullptr,
                     nullptr);
}

} // namespace wzx
