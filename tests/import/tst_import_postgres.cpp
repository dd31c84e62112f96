// SPDX-License-Identifier: GPL-3.0-or-later
// The import into a PostgreSQL server (COPY for the bulk rows) writes the same rows, ids included, and
// shows the same messages as the import into the SQLite file; a failed run and a killed import process
// leave the server's database as it was.
#include "common/ProgramPaths.h"
#include "data/Database.h"
#include "data/MainDataModule.h"
#include "data/PostgresSession.h"
#include "data/ServerSchema.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "ImportTestSupport.h"
#include "RecordingFeedback.h"
#include "support/PostgresTestServer.h"
#include "support/ServerDatabase.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <cstdio>

using namespace wzx;
using namespace wzx::test;

namespace {

const QStringList kImportTables = {QStringLiteral("WZXCHECK"),       QStringLiteral("WZXFILE"),
                                   QStringLiteral("NODE"),           QStringLiteral("NODEDATA"),
                                   QStringLiteral("XMLVERMESSSAGE"), QStringLiteral("XMLVERMESSIND"),
                                   QStringLiteral("FUHRKOPF"),       QStringLiteral("PRUEFFUHRE"),
                                   QStringLiteral("PRUEFBEFUND"),    QStringLiteral("PRUEFSUMME"),
                                   QStringLiteral("DATEIFUHREN")};

QStringList goldenDocuments(const QString &folder)
{
    QStringList paths;
    const QDir dir(TestProgramFolder::dataFile(QStringLiteral("import/golden/") + folder));
    for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

// Imports the documents as one run; the messages shown and the summary, for comparison.
QStringList importRun(const Database &db, const ImportLists &lists, const QStringList &documents)
{
    RecordingFeedback feedback;
    ImportRun run(db, lists, feedback);   // with the plausibility audit, as the programs import
    const bool committed = run.run([&] {
        for (const QString &path : documents)
            run.ImportFile(path);
    });
    QStringList seen = feedback.errors + feedback.alreadyImported;
    seen << (committed ? QStringLiteral("committed") : QStringLiteral("rolled back")) << run.summaryText();
    // The two runs are a moment apart: the times they name are left out of the comparison.
    static const QRegularExpression time(QStringLiteral("\\d{1,4}[.-]\\d{2}[.-]\\d{2,4}[ T]\\d{2}:\\d{2}(:\\d{2})?"));
    seen.replaceInStrings(time, QStringLiteral("<Zeit>"));
    return seen;
}

int rowCount(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select count(*) from ") + table) && q.next() ? q.value(0).toInt() : -1;
}

// The child process of killedImportLeavesNothing: an import that stops at its second document and
// waits there to be killed, with the first document's rows sent to the server.
class StopAtSecondDocument : public RecordingFeedback
{
public:
    void setRunProgress(const RunProgress &progress) override
    {
        if (progress.document < 2)
            return;
        std::fputs("WAITING\n", stdout);
        std::fflush(stdout);
        QThread::sleep(120);
    }
};

// "Abbrechen" as a window passes it on: asked between the run's steps, answered once stop is set.
class CancelOnRequest : public RecordingFeedback
{
public:
    bool stop = false;
    QString cancelled;
    bool cancelRequested() override { return stop; }
    void showCancelled(const QString &text) override { cancelled = text; }
};

int importChild(const QString &programFolder, const QString &url, const QStringList &documents)
{
    ProgramPaths::setProgramFolder(programFolder);
    QString why;
    QSqlDatabase server = openServerDatabase(url, QStringLiteral("child"), &why);
    if (!server.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    StopAtSecondDocument feedback;
    ImportRun run(Database(server), ImportLists{testErrorTemplates(), testCodeLists()}, feedback);
    run.setAudit(false);
    run.run([&] {
        for (const QString &path : documents)
            run.ImportFile(path);
    });
    return 0;
}

} // namespace

class TestImportPostgres : public QObject
{
    Q_OBJECT

    // A SQLite program folder with the test texts, and a fresh server database with the program's schema.
    bool prepare(TestProgramFolder &program, TMainDataModule *&dm, QSqlDatabase &server, QString &url)
    {
        dm = program.openDataModule();
        if (!dm)
            return false;
        installTestTexts(*dm);
        QString why;
        url = PostgresTestServer::createDatabase(QStringLiteral("import"), &why);
        if (url.isEmpty()) {
            qWarning() << why;
            return false;
        }
        server = openServerDatabase(url, QStringLiteral("server%1").arg(++m_connections), &why);
        if (!server.isOpen()) {
            qWarning() << why;
            return false;
        }
        try {
            createServerSchema(server);
        } catch (const std::exception &e) {
            qWarning() << e.what();
            return false;
        }
        return true;
    }
    int m_connections = 0;

    // A new, empty server database.
    bool openScratch(const QString &name, QSqlDatabase &server)
    {
        QString why;
        const QString url = PostgresTestServer::createDatabase(name, &why);
        if (!url.isEmpty())
            server = openServerDatabase(url, QStringLiteral("%1%2").arg(name).arg(++m_connections), &why);
        if (!server.isOpen())
            qWarning() << why;
        return server.isOpen();
    }

private slots:
    // Every golden folder, imported twice (the second run meets every document as already stored):
    // the same rows in every import table and the same messages on both engines. The generated
    // documents are large enough that a truckload's values reach the server in several parts while
    // the document is still read; one of them fails late in its first truckload, after parts of it
    // were sent, and keeps only its file row with the error.
    void sameRowsAsSqlite_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArrayList>("generated");
        const QDir root(TestProgramFolder::dataFile(QStringLiteral("import/golden")));
        for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            QTest::newRow(qPrintable(name)) << name << QByteArrayList();
        const auto sample = [](FormatFamily family, const char *fileName, const char *prefix) {
            SampleOptions options;
            options.family = family;
            options.fileName = QString::fromLatin1(fileName);
            options.truckloads = 3;
            options.records = 100;
            options.truckloadPrefix = QString::fromLatin1(prefix);
            return makeSampleDocument(options);
        };
        QByteArray broken = sample(FormatFamily::Sawmill, "c_broken.xml", "C");
        const qsizetype secondTruckload = broken.indexOf("<DS>", broken.indexOf("<DS>") + 1);
        const qsizetype lastValue = broken.lastIndexOf("</FM_VOL_OR>", secondTruckload);
        QVERIFY(lastValue > 0);
        broken.insert(lastValue, "<B>fett</B>");
        QTest::newRow("sawmill and industrial wood 3 x 100")
            << QString() << QByteArrayList{sample(FormatFamily::Sawmill, "a_saege.xml", "A"),
                                          sample(FormatFamily::IndustrialWood, "b_ind.xml", "B")};
        QTest::newRow("fails after parts were sent")
            << QString() << QByteArrayList{broken, sample(FormatFamily::Sawmill, "d_saege.xml", "D")};
    }
    void sameRowsAsSqlite()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArrayList, generated);
        TestProgramFolder program;
        TMainDataModule *dm = nullptr;
        QSqlDatabase server;
        QString url;
        QVERIFY(prepare(program, dm, server, url));
        const ImportLists lists = ImportLists::from(*dm);
        QTemporaryDir made;
        QStringList documents = folder.isEmpty() ? QStringList() : goldenDocuments(folder);
        for (const QByteArray &document : generated) {
            static const QRegularExpression fileName(QStringLiteral("<DATEINAME>([^<]+)</DATEINAME>"));
            const QString path = made.filePath(fileName.match(QString::fromUtf8(document)).captured(1));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(document) == document.size());
            documents << path;
        }
        for (int round = 0; round < 2; ++round) {
            const QStringList onFile = importRun(dm->database(), lists, documents);
            QStringList onServer = importRun(Database(server), lists, documents);
            QCOMPARE(onServer.join(QLatin1Char('\n')), onFile.join(QLatin1Char('\n')));
        }
        // The runs' times differ by the moment between them.
        QSqlQuery(dm->database()).exec(QStringLiteral("update WZXCHECK set FC_DATUM='2000-01-01 00:00:00'"));
        QSqlQuery(server).exec(QStringLiteral("update WZXCHECK set FC_DATUM='2000-01-01 00:00:00'"));
        for (const QString &table : kImportTables) {
            const QStringList columns = sqliteColumns(dm->database(), table);
            QStringList fileRows = normalizedRows(dm->database(), table, columns);
            QStringList serverRows = normalizedRows(server, table, columns);
            // A file's counts have no key of their own: their order within the file is open.
            if (table == QLatin1String("DATEIFUHREN")) {
                fileRows.sort();
                serverRows.sort();
            }
            QCOMPARE(serverRows.size(), fileRows.size());
            for (int i = 0; i < fileRows.size(); ++i)
                QCOMPARE(table + QLatin1Char(' ') + serverRows.at(i), table + QLatin1Char(' ') + fileRows.at(i));
        }
        QVERIFY(rowCount(server, QStringLiteral("NODEDATA")) > 0);
    }

    // A run that fails half-way or is stopped by "Abbrechen" after its first document (sent to the server)
    // leaves no row; the next run numbers its rows from where the ids stood.
    void failedRunLeavesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("failure") << false;
        QTest::newRow("Abbrechen") << true;
    }
    void failedRunLeavesNothing()
    {
        QFETCH(bool, cancel);
        TestProgramFolder program;
        TMainDataModule *dm = nullptr;
        QSqlDatabase server;
        QString url;
        QVERIFY(prepare(program, dm, server, url));
        CancelOnRequest feedback;
        {
            ImportRun run(Database(server), ImportLists::from(*dm), feedback);
            run.setAudit(false);
            QVERIFY(!run.run([&] {
                const QStringList documents = goldenDocuments(QStringLiteral("saege_complete"));
                run.ImportFile(documents.first());
                if (!cancel)
                    throw std::runtime_error("Abbruch im Test");
                feedback.stop = true;
                run.ImportFile(goldenDocuments(QStringLiteral("ind_complete")).first());
            }));
        }
        if (cancel) {
            QVERIFY(feedback.errors.isEmpty());
            QCOMPARE(feedback.cancelled, QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert."));
        } else {
            QCOMPARE(feedback.errors.size(), 1);
            QVERIFY(feedback.errors.first().contains(QStringLiteral("die Datenbank ist unverändert")));
        }
        for (const QString &table : kImportTables)
            QCOMPARE(rowCount(server, table), 0);
        importRun(Database(server), ImportLists::from(*dm), goldenDocuments(QStringLiteral("saege_complete")));
        QSqlQuery q(server);
        QVERIFY(q.exec(QStringLiteral("select min(FF_ID), min(N_ID), min(ND_ID) from WZXFILE, NODE, NODEDATA")) && q.next());
        QCOMPARE(q.value(0).toLongLong(), 1);
        QCOMPARE(q.value(1).toLongLong(), 1);
        QCOMPARE(q.value(2).toLongLong(), 1);
        // The identity sequences go on after the ids the import wrote.
        QVERIFY(q.exec(QStringLiteral("insert into NODE (N_NAME) values ('X') returning N_ID")) && q.next());
        QCOMPARE(q.value(0).toLongLong(), rowCount(server, QStringLiteral("NODE")));
    }

    // A real import process killed while its transaction is open (its first document sent to the
    // server): nothing of it stays, and the database takes the next import.
    void killedImportLeavesNothing()
    {
        TestProgramFolder program;
        TMainDataModule *dm = nullptr;
        QSqlDatabase server;
        QString url;
        QVERIFY(prepare(program, dm, server, url));
        const QStringList documents = goldenDocuments(QStringLiteral("saege_complete"))
                                      + goldenDocuments(QStringLiteral("ind_complete"));
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments(QStringList{QStringLiteral("--import-child"), program.path(), url} + documents);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY(child.waitForStarted(10000));
        QByteArray output;
        while (!output.contains("WAITING") && child.waitForReadyRead(20000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains("WAITING"), output.constData());
        QSqlQuery q(server);
        // The child's rows are on the server, uncommitted: its open transaction holds them.
        QVERIFY(q.exec(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                      "and state like 'idle in transaction%'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(server, QStringLiteral("pg_stat_activity where datname=current_database() and pid<>pg_backend_pid()")), 0, 10000);
        for (const QString &table : kImportTables)
            QCOMPARE(rowCount(server, table), 0);
        const QStringList seen = importRun(Database(server), ImportLists::from(*dm), documents);
        QVERIFY(seen.contains(QStringLiteral("committed")));
        QVERIFY(rowCount(server, QStringLiteral("XMLVERMESSSAGE")) > 0);
        QVERIFY(rowCount(server, QStringLiteral("XMLVERMESSIND")) > 0);
    }

    // COPY's text form survives every character a value can hold.
    void copyTextRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("plain") << QByteArray("Fichte");
        QTest::newRow("tab and newline") << QByteArray("a\tb\nc\rd");
        QTest::newRow("backslashes") << QByteArray("\\N \\t \\\\ end\\");
        QTest::newRow("umlauts") << QByteArray("Größe Übernahme");
        QTest::newRow("empty") << QByteArray("");
    }
    void copyTextRoundTrip()
    {
        QFETCH(QByteArray, value);
        QSqlDatabase server;
        QVERIFY(openScratch(QStringLiteral("copytext"), server));
        PostgresSession pg(Database(server).postgresHandle());
        pg.exec("create table T (I integer, V text, D double precision, B boolean, E text)");
        CopyRows rows;
        rows.integer(1);
        rows.text(value.toStdString());
        rows.real(0.1 + 0.2);
        rows.boolean(true);
        rows.null();
        rows.endRow();
        pg.copyIn("T", "I, V, D, B, E", rows);
        const PostgresResult r = pg.exec("select V, D = 0.1::float8 + 0.2::float8, B, E is null from T");
        QCOMPARE(QByteArray::fromStdString(r.text(0, 0)), value);
        QCOMPARE(r.text(0, 1), std::string("t"));
        QCOMPARE(r.text(0, 2), std::string("t"));
        QCOMPARE(r.text(0, 3), std::string("t"));
        std::vector<std::optional<std::string>> back;
        pg.copyOut("select I, V, E from T", [&](const std::string &row) { back = splitCopyRow(row); });
        QCOMPARE(back.size(), std::size_t(3));
        QCOMPARE(QByteArray::fromStdString(*back[1]), value);
        QVERIFY(!back[2]);
    }

    // A copy sent without waiting: its rows are there for the next statement; a refused one (a value
    // without its node) fails the next statement or the wait with the server's reason, and a rollback
    // after dropping the answer leaves the connection usable with nothing of the copy kept.
    void sentCopyAnswersWithTheNextStatement_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("waitExplicitly");
        QTest::addColumn<QString>("expectedState");   // empty: taken
        QTest::newRow("taken") << 1 << false << QString();
        QTest::newRow("refused, next statement") << 2 << false << QStringLiteral("23503");
        QTest::newRow("refused, waited for") << 2 << true << QStringLiteral("23503");
    }
    void sentCopyAnswersWithTheNextStatement()
    {
        QFETCH(int, node);
        QFETCH(bool, waitExplicitly);
        QFETCH(QString, expectedState);
        QSqlDatabase server;
        QVERIFY(openScratch(QStringLiteral("sentcopy"), server));
        PostgresSession pg(Database(server).postgresHandle());
        pg.exec("create table P (I integer primary key); insert into P values (1); "
                "create table C (I integer references P(I), V text)");
        pg.exec("begin");
        CopyRows rows;
        for (int i = 0; i < 1000; ++i) {
            rows.integer(node);
            rows.text("Fichte");
            rows.endRow();
        }
        pg.sendCopyIn("C", "I, V", rows);
        std::string state = "none";
        try {
            if (waitExplicitly)
                pg.finishCopyIn();
            QCOMPARE(pg.exec("select count(*) from C").integer(0, 0), 1000);
        } catch (const PostgresError &e) {
            state = e.sqlState();
        }
        QCOMPARE(QString::fromStdString(state), expectedState.isEmpty() ? QStringLiteral("none") : expectedState);
        pg.exec("rollback");
        pg.exec("begin");
        pg.sendCopyIn("C", "I, V", rows);
        pg.discardCopyIn();
        pg.exec("rollback");
        QCOMPARE(pg.exec("select count(*) from C").integer(0, 0), 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 3 && arguments.at(1) == QLatin1String("--import-child"))
        return importChild(arguments.at(2), arguments.at(3), arguments.mid(4));
    TestImportPostgres test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_import_postgres.moc"
