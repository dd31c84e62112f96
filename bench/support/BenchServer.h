// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PostgreSQL server for the benchmarks: a connection by a libpq URL of a local server (the test cluster
// of scripts/pg-test-cluster: its socket folder comes as the URL's "host" item), and a database that a
// benchmark creates, fills and drops again.
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

namespace wzx::bench {

// A QPSQL connection to database on the URL's server as the URL's user; not open (the reason printed)
// on failure.
QSqlDatabase serverConnection(const QUrl &url, const QString &database);

// A new database with the program's schema (as "database init" makes it), dropped when this goes.
class ServerBenchDatabase
{
public:
    ServerBenchDatabase(const QUrl &url, const QString &name);
    ~ServerBenchDatabase();
    ServerBenchDatabase(const ServerBenchDatabase &) = delete;
    ServerBenchDatabase &operator=(const ServerBenchDatabase &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase database() const { return m_db; }

private:
    QSqlDatabase m_admin;
    QSqlDatabase m_db;
    QString m_name;
};

} // namespace wzx::bench
