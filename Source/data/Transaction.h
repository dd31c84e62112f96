// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scoped transactions and pragmas: whatever leaves the scope (a return, an exception), the database is
// left as it was unless the work was committed.
//
//   TransactionGuard transaction(db);           // BEGIN IMMEDIATE: the write lock at once
//   execOrThrow(db, "delete ...");
//   transaction.commit();                        // without it the destructor rolls back
//
//   PragmaGuard secureDelete(db, "secure_delete", "OFF");   // the earlier value comes back at the end
//
// On a PostgreSQL server the transaction is a plain BEGIN (the server locks rows, not the database), and
// a pragma guard does nothing: pragmas are SQLite's settings.
#include "data/Database.h"

#include <QString>

struct sqlite3;
struct pg_conn;

namespace wzx {

class TransactionGuard
{
public:
    enum class Lock { Deferred, Immediate };
    // Begins the transaction; throws SqlError when it cannot (another writer past the busy wait).
    explicit TransactionGuard(const Database &db, Lock lock = Lock::Immediate);
    explicit TransactionGuard(sqlite3 *db, Lock lock = Lock::Immediate);
    // Rolls back a transaction that was not committed; never throws.
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Commits; throws SqlError when the commit fails (the transaction is then rolled back).
    void commit();
    // Rolls back now (the destructor does it too).
    void rollback() noexcept;
    bool isActive() const { return m_active; }

private:
    sqlite3 *m_db = nullptr;
    pg_conn *m_server = nullptr;
    bool m_active = false;
};

// Sets a pragma of the connection for the length of the scope and restores its earlier value.
// Names and values are the program's own constants, never outside text.
class PragmaGuard
{
public:
    PragmaGuard(const Database &db, const char *name, const QString &value);
    ~PragmaGuard();
    PragmaGuard(const PragmaGuard &) = delete;
    PragmaGuard &operator=(const PragmaGuard &) = delete;

    QString previousValue() const { return m_previous; }

private:
    sqlite3 *m_db = nullptr;
    QByteArray m_name;
    QString m_previous;
};

} // namespace wzx
