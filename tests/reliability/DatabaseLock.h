// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program on the test's database: a connection of the test process that holds a lock while
// the built command-line program runs as a separate process.
#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace wzx::test {

class DatabaseLock
{
public:
    explicit DatabaseLock(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~DatabaseLock()
    {
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // Runs statements; true on success.
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace wzx::test
