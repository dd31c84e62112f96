// SPDX-License-Identifier: GPL-3.0-or-later
// The throw-away server of the tests answers, gives each test a database of its own, and has what the
// server engine relies on (citext for the text columns that compare without case).
#include "data/Database.h"
#include "support/PostgresTestServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <libpq-fe.h>

using wzx::test::PostgresTestServer;

class TestPostgresServer : public QObject
{
    Q_OBJECT

private slots:
    void aDatabaseOfItsOwnSpeaksTheServerEngine()
    {
        QString why;
        const QString url = PostgresTestServer::createDatabase(QStringLiteral("tst_server"), &why);
        QVERIFY2(!url.isEmpty(), qPrintable(why));
        {
            QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("server"));
            qt.setHostName(PostgresTestServer::socketFolder());
            qt.setPort(PostgresTestServer::port());
            qt.setUserName(QStringLiteral("wzx"));
            qt.setDatabaseName(QUrl(url).path().mid(1));
            QVERIFY2(qt.open(), qPrintable(url));
            const wzx::Database db(qt);
            QCOMPARE(db.engine(), wzx::DatabaseEngine::PostgreSql);
            QVERIFY(db.sqliteHandle() == nullptr);
            QVERIFY(db.postgresHandle() != nullptr);
            QCOMPARE(PQserverVersion(db.postgresHandle()) / 10000, 15);

            QSqlQuery query(qt);
            QVERIFY(query.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")));
            QVERIFY(query.exec(QStringLiteral("SELECT 'Fichte ÄÖÜ'::citext = 'FICHTE äöü'::citext")));
            QVERIFY(query.next());
            QVERIFY(query.value(0).toBool());
            qt.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("server"));
        QVERIFY2(PostgresTestServer::dropDatabase(url, &why), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestPostgresServer)
#include "tst_postgres_server.moc"
