// The command-line program's "sql" and "empty" commands, run as the built binary.
#include "data/SqlRun.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QtTest>

using namespace wzx::test;

class TestCliData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    void sqlPrintsHeaderAndRowsAsCsv()
    {
        TestProgramFolder folder;
        const CliResult run = runCli(folder.path(), {"sql", "select LAND_ISO2, LAND_NAME, 'a;\"b' as T, null as N "
                                                      "from LAND where LAND_ISO3 in ('DEU', 'AUT') order by 1"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 QStringLiteral("LAND_ISO2;LAND_NAME;T;N\nAT;Österreich;\"a;\"\"b\";\nDE;Deutschland;\"a;\"\"b\";\n"));
        QVERIFY(run.err.isEmpty());
    }

    void sqlFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad statement") << QStringList{"sql", "select * from NO_SUCH_TABLE"} << true << "NO_SUCH_TABLE";
        QTest::newRow("no statement") << QStringList{"sql"} << true << "sql STATEMENT";
        QTest::newRow("no database") << QStringList{"sql", "select 1"} << false << "Datenbank nicht gefunden!\n\n[";
        QTest::newRow("empty without --yes") << QStringList{"empty"} << true << "--yes";
        QTest::newRow("empty, no database") << QStringList{"empty", "--yes"} << false << "Datenbank nicht gefunden!";
    }
    void sqlFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withDatabase);
        QFETCH(QString, message);
        TestProgramFolder folder;
        if (!withDatabase)
            QVERIFY(QFile::remove(folder.databasePath()));
        const CliResult run = runCli(folder.path(), arguments);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        if (!withDatabase)
            QVERIFY2(run.err.contains(folder.databasePath() + "]"), qPrintable(run.err));
        QCOMPARE(QFile::exists(folder.databasePath()), withDatabase);
    }

    void emptyWithYesEmptiesAndBacksUp()
    {
        TestProgramFolder folder;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cli-test");
            db.setDatabaseName(folder.databasePath());
            QVERIFY(db.open());
            wzx::execOrThrow(db, "insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')");
            db.close();
        }
        QSqlDatabase::removeDatabase("cli-test");
        const CliResult run = runCli(folder.path(), {"empty", "--yes"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(folder.databasePath() + "_"));
        const CliResult count = runCli(folder.path(), {"sql", "select count(1) as N from WZXCHECK"});
        QCOMPARE(count.out, QStringLiteral("N\n0\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliData)
#include "tst_cli_data.moc"
