// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PostgresTestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace wzx::test {

namespace {
// One counter for the whole process, shared by connection names and database names;
// fetchAndAddRelaxed gives each caller its own number even across threads, so no two connections
// or databases of this process get the same name.
QAtomicInt g_databaseNumber;

// Takes the text after the first line that starts with "WZX_TEST_POSTGRES=" in the state file as
// the cluster URL; an empty QUrl means no cluster, and *why is only written when the caller passed
// a pointer.
QUrl clusterUrl(QString *why)
{
    const QString state = qEnvironmentVariable("WZX_TEST_POSTGRES_STATE");
    QFile file(state);
    if (state.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("no test cluster: the state file %1 is missing (run the test through CTest)").arg(state);
        return {};
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("WZX_TEST_POSTGRES=")))
            return QUrl(line.mid(int(qstrlen("WZX_TEST_POSTGRES="))));
    }
    if (why)
        *why = QStringLiteral("no URL in %1").arg(state);
    return {};
}

// Runs one statement on the cluster's own database "wzx" through a connection of its own.
bool runOnCluster(const QString &statement, QString *why)
{
    // QSqlDatabase connection names are global to the process, so each call takes a fresh one.
    const QString name = QStringLiteral("PostgresTestServer%1").arg(g_databaseNumber.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(PostgresTestServer::socketFolder());
        db.setPort(PostgresTestServer::port());
        db.setUserName(QStringLiteral("wzx"));
        db.setDatabaseName(QStringLiteral("wzx"));
        if (!db.open()) {
            if (why)
                *why = db.lastError().text();
        } else {
            QSqlQuery query(db);
            ok = query.exec(statement);
            if (!ok && why)
                *why = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

QString PostgresTestServer::url(QString *why)
{
    return clusterUrl(why).toString();
}

QString PostgresTestServer::socketFolder()
{
    // The socket folder and port are query items of the URL, e.g. "?host=/tmp/pg&port=5433" gives
    // "/tmp/pg" and 5433; a missing port yields 0.
    return QUrlQuery(clusterUrl(nullptr)).queryItemValue(QStringLiteral("host"));
}

int PostgresTestServer::port()
{
    return QUrlQuery(clusterUrl(nullptr)).queryItemValue(QStringLiteral("port")).toInt();
}

QString PostgresTestServer::createDatabase(const QString &prefix, QString *why)
{
    QUrl url = clusterUrl(why);
    if (url.isEmpty())
        return {};
    // E.g. prefix "Engine", pid 4242 and counter 7 give "engine_4242_7"; the pid keeps test
    // programs running at once apart, the counter keeps one program's databases apart.
    const QString name = QStringLiteral("%1_%2_%3")
                             .arg(prefix.toLower())
                             .arg(QCoreApplication::applicationPid())
                             .arg(g_databaseNumber.fetchAndAddRelaxed(1));
    if (!runOnCluster(QStringLiteral("CREATE DATABASE \"%1\"").arg(name), why))
        return {};
    // Only the path changes, so the host and port query items of the cluster URL carry over to the
    // new database's URL.
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

bool PostgresTestServer::dropDatabase(const QString &databaseUrl, QString *why)
{
    // The URL path "/engine_4242_7" minus its slash; IF EXISTS lets a second drop succeed, and
    // WITH (FORCE) ends sessions still connected so they do not block the drop.
    const QString name = QUrl(databaseUrl).path().mid(1);
    return runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), why);
}

} // namespace wzx::test
