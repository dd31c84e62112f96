// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program's "sql" and "empty" commands, run as the built binary.
#include "data/SqlRun.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx::test;

class TestCliData : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts the built binary, so the whole case stops here when WZX_CLI does not name
    // an existing file.
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    void sqlPrintsHeaderAndRowsAsCsv()
    {
        TestProgramFolder folder;
        // The literal a;"b holds both the separator and a quote. The output therefore quotes the
        // field and doubles the quote, giving "a;""b". The null column prints as nothing after the
        // last separator, and order by 1 puts AT before DE.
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
        QTest::newRow("bad statement") << QStringList{"sql", "select * from NO_SUCH_TABLE"} << true
                                       << "Die SQL-Anweisung ist fehlerhaft oder passt nicht zur Datenbank.\n"
                                          "Meldung der Datenbank: no such table: NO_SUCH_TABLE";
        // With no statement the command must fail and show its usage, which contains "sql
        // STATEMENT".
        QTest::newRow("no statement") << QStringList{"sql"} << true << "sql STATEMENT";
        // The message ends with an opening bracket; the test checks separately that the database
        // path and the closing bracket follow it.
        QTest::newRow("no database") << QStringList{"sql", "select 1"} << false << "Datenbank nicht gefunden!\n\n[";
        // empty refuses to run without --yes and must say so, even though a database exists.
        QTest::newRow("empty without --yes") << QStringList{"empty"} << true << "--yes";
        QTest::newRow("empty, no database") << QStringList{"empty", "--yes"} << false << "Datenbank nicht gefunden!";
    }
    void sqlFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withDatabase);
        QFETCH(QString, message);
        TestProgramFolder folder;
        // Removing the delivered file stands for the missing-database case. QVERIFY makes sure the
        // removal really happened before the command runs.
        if (!withDatabase)
            QVERIFY(QFile::remove(folder.databasePath()));
        const CliResult run = runCli(folder.path(), arguments);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        if (!withDatabase)
            QVERIFY2(run.err.contains(folder.databasePath() + "]"), qPrintable(run.err));
        // Failing commands must neither delete an existing database nor create one where none was.
        QCOMPARE(QFile::exists(folder.databasePath()), withDatabase);
    }

    // Every command answers --help with its own usage and exit 0, and does nothing else.
    void everyCommandHasItsHelp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("synopsis");
        QTest::newRow("sql") << QStringList{"sql", "--help"} << "sql STATEMENT";
        QTest::newRow("import") << QStringList{"import", "--help"} << "import [--duplicates ask|replace|skip] [--folder] PFAD...";
        QTest::newRow("check") << QStringList{"check", "-h"} << "check [--json] [--strict] PFAD...";
        QTest::newRow("audit") << QStringList{"audit", "--help"} << "audit [--alle] [--strict] [FUHRE...]";
        QTest::newRow("empty") << QStringList{"empty", "--help"} << "empty --yes";
        QTest::newRow("report") << QStringList{"report", "--help"} << "report NAME [--truckload FUHRE ...]";
        // --help wins wherever it appears among other arguments. Only the leading "report NAME" of
        // the usage is checked.
        QTest::newRow("report, help among other arguments")
            << QStringList{"report", "Fuhrinfo A", "--help", "--pdf", "x.pdf"} << "report NAME";
        QTest::newRow("template-pdf") << QStringList{"template-pdf", "--help"} << "template-pdf VORLAGE PDF";
    }
    void everyCommandHasItsHelp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, synopsis);
        TestProgramFolder folder;
        // Even without a database: the help needs none.
        QVERIFY(QFile::remove(folder.databasePath()));
        const CliResult run = runCli(folder.path(), arguments);
        QCOMPARE(run.exitCode, 0);
        // Every usage line starts with the global options, then the command's own synopsis.
        QVERIFY2(run.out.startsWith("Aufruf: wzx-revizi-cli [--home DIR] [--database URL] [--busy-timeout SEKUNDEN] " + synopsis),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains("Exit-Codes der Datenbank:\n  3  Datenbank nicht gefunden"), qPrintable(run.out));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        // The help path must not create the database file it was run without.
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    // Qt's warnings about the platform never reach the terminal of a command that paints.
    void noPlatformWarningsOnTheTerminal()
    {
        TestProgramFolder folder;
        QTemporaryDir out;
        // qgetenv returns a null array when the variable is unset. That lets the restore below
        // tell "unset" apart from "set to empty".
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // The variable is removed from this process's environment, which the started program
        // inherits, so it runs without a runtime folder.
        qunsetenv("XDG_RUNTIME_DIR");
        const CliResult run = runCli(folder.path(), {"template-pdf", TestProgramFolder::builtProgramFolder() + "Fuhrliste.fr3",
                                                     out.filePath("x.pdf")});
        // The variable is restored only if it existed before, so the test leaves the environment
        // as it found it.
        if (!runtime.isNull())
            qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY2(!run.err.contains("XDG_RUNTIME_DIR"), qPrintable(run.err));
        QVERIFY2(!run.err.contains("QStandardPaths"), qPrintable(run.err));
    }

    void emptyWithYesEmptiesAndBacksUp()
    {
        TestProgramFolder folder;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cli-test");
            db.setDatabaseName(folder.databasePath());
            QVERIFY(db.open());
            // One run row gives the empty command something to delete.
            wzx::execOrThrow(db, "insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')");
            db.close();
        }
        QSqlDatabase::removeDatabase("cli-test");
        const CliResult run = runCli(folder.path(), {"empty", "--yes"});
        QCOMPARE(run.exitCode, 0);
        // The backup sits beside the database, under its path with "_" appended.
        QVERIFY(QFile::exists(folder.databasePath() + "_"));
        // The count is read back through the sql command's CSV output: a header line N and the
        // value 0.
        const CliResult count = runCli(folder.path(), {"sql", "select count(1) as N from WZXCHECK"});
        QCOMPARE(count.out, QStringLiteral("N\n0\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliData)
#include "tst_cli_data.moc"
