// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BenchServer.h"

#include "data/Database.h"
#include "data/ServerSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <cstdio>
#include <exception>

namespace wzx::bench {

namespace {
int g_connections = 0;
}

QSqlDatabase serverConnection(const QUrl &url, const QString &database)
{
    // Each call adds a connection under a new name, bench1, bench2 and so on, because adding one
    // under an existing name would replace that connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench%1").arg(++g_connections));
    const QUrlQuery query(url);
    db.setHostName(query.hasQueryItem(QStringLiteral("host")) ? query.queryItemValue(QStringLiteral("host")) : url.host());
    // A host or port item in the URL's query wins over the URL's own host and port; the port
    // defaults to 5432.
    db.setPort(query.hasQueryItem(QStringLiteral("port")) ? query.queryItemValue(QStringLiteral("port")).toInt() : url.port(5432));
    db.setUserName(url.userName());
    db.setDatabaseName(database);
    if (!db.open())
        std::fprintf(stderr, "%s\n", qUtf8Printable(db.lastError().text()));
    else
        prepareServerSession(db);   // as the programs' sessions start
    return db;
}

ServerBenchDatabase::ServerBenchDatabase(const QUrl &url, const QString &name)
    : m_name(name)
{
    // The administrative connection goes to the database named by the URL's path without its
    // leading slash.
    m_admin = serverConnection(url, url.path().mid(1));
    if (!m_admin.isOpen())
        return;
    // A database left by an earlier run is dropped first; any failure from here on leaves m_db not
    // open, which isOpen reports.
    QSqlQuery(m_admin).exec(QStringLiteral("drop database if exists ") + name);
    if (!QSqlQuery(m_admin).exec(QStringLiteral("create database ") + name))
        return;
    m_db = serverConnection(url, name);
    if (!m_db.isOpen())
        return;
    try {
        createServerSchema(m_db);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        m_db.close();
    }
}

ServerBenchDatabase::~ServerBenchDatabase()
{
    // The benchmark's connection is closed first, because PostgreSQL does not drop a database that
    // still has open connections.
    m_db.close();
    if (m_admin.isOpen())
        QSqlQuery(m_admin).exec(QStringLiteral("drop database if exists ") + m_name);
}

} // namespace wzx::bench
