// SPDX-License-Identifier: GPL-3.0-or-later
// A database of both families, filled by the real import (with the plausibility audit), moved from the
// SQLite file onto a PostgreSQL server and back into a new file: every row of every table arrives, ids
// and numbering included; a target holding work is refused, and a failing transfer leaves the target
// as it was.
#include "data/Database.h"
#include "data/DatabaseTransfer.h"
#include "data/MainDataModule.h"
#include "data/ServerSchema.h"
#include "import/ImportRun.h"
#include "../import/ImportTestSupport.h"
#include "../import/RecordingFeedback.h"
#include "support/CliRun.h"
#include "support/PostgresTestServer.h"
#include "support/ScriptedInteraction.h"
#include "support/ServerDatabase.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

void importGolden(TMainDataModule &dm, const QStringList &folders)
{
    RecordingFeedback feedback;
    ImportRun run(dm, feedback);
    QVERIFY(run.run([&] {
        for (const QString &folder : folders) {
            const QDir dir(TestProgramFolder::dataFile(QStringLiteral("import/golden/") + folder));
            for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
                run.ImportFile(dir.filePath(name));
        }
    }));
}

// The program folder's file with the test texts and the golden folders imported (null on failure).
TMainDataModule *filledFile(TestProgramFolder &program, const QStringList &folders)
{
    TMainDataModule *dm = program.openDataModule();
    if (!dm)
        return nullptr;
    installTestTexts(*dm);
    importGolden(*dm, folders);
    return dm;
}

// The text of the refused transfer, or empty when it went through.
QString transferRefusal(const QSqlDatabase &source, const QSqlDatabase &target)
{
    try {
        transferDatabase(Database(source), Database(target));
    } catch (const TransferError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

qint64 count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select count(*) from ") + table) && q.next() ? q.value(0).toLongLong() : -1;
}

// Every table of a and b holds the same rows (in the columns of the file a).
void compareAllRows(const QSqlDatabase &a, const QSqlDatabase &b)
{
    const QStringList tables = databaseTables(Database(a));
    QVERIFY(tables.size() > 10);
    for (const QString &table : tables) {
        const QStringList columns = sqliteColumns(a, table);
        const QStringList rowsA = normalizedRows(a, table, columns);
        const QStringList rowsB = normalizedRows(b, table, columns);
        QCOMPARE(table + QStringLiteral(" rows ") + QString::number(rowsB.size()),
                 table + QStringLiteral(" rows ") + QString::number(rowsA.size()));
        for (int i = 0; i < rowsA.size(); ++i)
            QCOMPARE(table + QLatin1Char(' ') + rowsB.at(i), table + QLatin1Char(' ') + rowsA.at(i));
    }
}

} // namespace

class TestDatabaseTransfer : public QObject
{
    Q_OBJECT

    int m_connections = 0;

    // A fresh server database as "database init" makes it (delivered rows, no work).
    QSqlDatabase emptyServer(QString *urlOut = nullptr)
    {
        QString why;
        const QString url = PostgresTestServer::createDatabase(QStringLiteral("transfer"), &why);
        if (url.isEmpty())
            qWarning() << why;
        QSqlDatabase server = openServerDatabase(url, QStringLiteral("transfer%1").arg(++m_connections), &why);
        if (!server.isOpen())
            qWarning() << why;
        else
            createServerSchema(server);
        if (urlOut)
            *urlOut = url;
        return server;
    }

private slots:
    void toServerAndBack()
    {
        ScriptedInteraction interaction;
        TestProgramFolder program;
        TMainDataModule *dm = filledFile(program, {QStringLiteral("saege_complete"), QStringLiteral("ind_complete"),
                                                   QStringLiteral("legal_text")});
        QVERIFY(dm);
        QSqlDatabase file = dm->database();
        QVERIFY(count(file, QStringLiteral("XMLVERMESSSAGE")) > 0);
        QVERIFY(count(file, QStringLiteral("XMLVERMESSIND")) > 0);
        QVERIFY(count(file, QStringLiteral("PRUEFFUHRE")) > 0);
        // A rolled-back id stays handed out: the numbering, not only the rows, must move.
        QSqlQuery q(file);
        QVERIFY(q.exec(QStringLiteral("update sqlite_sequence set seq=seq+5 where name='NODE'")));

        QSqlDatabase server = emptyServer();
        QVERIFY(server.isOpen());
        const TransferReport there = transferDatabase(Database(file), Database(server));
        QVERIFY(there.totalRows() > 100);
        QVERIFY(there.text().startsWith(QStringLiteral("Übertragen: ")));
        compareAllRows(file, server);
        // The server's numbering goes on after the file's.
        QVERIFY(q.exec(QStringLiteral("select seq from sqlite_sequence where name='NODE'")) && q.next());
        const qint64 nodeSeq = q.value(0).toLongLong();
        QSqlQuery s(server);
        QVERIFY(s.exec(QStringLiteral("insert into NODE (N_NAME) values ('X') returning N_ID")) && s.next());
        QCOMPARE(s.value(0).toLongLong(), nodeSeq + 1);
        QVERIFY(s.exec(QStringLiteral("delete from NODE where N_NAME='X'")));

        // Back into a new file made from the delivered database (its code lists give way).
        TestProgramFolder second;
        TMainDataModule *dm2 = second.openDataModule();
        QVERIFY(dm2);
        const TransferReport back = transferDatabase(Database(server), Database(dm2->database()));
        QCOMPARE(back.totalRows(), there.totalRows());
        compareAllRows(file, dm2->database());
        QSqlQuery q2(dm2->database());
        QVERIFY(q2.exec(QStringLiteral("select seq from sqlite_sequence where name='NODE'")) && q2.next());
        QCOMPARE(q2.value(0).toLongLong(), nodeSeq + 1);
        for (std::size_t i = 0; i < there.tables.size(); ++i)
            QCOMPARE(back.tables[i].checksum, there.tables[i].checksum);
    }

    // A target that holds work is refused and left alone.
    void refusesTargetWithData()
    {
        ScriptedInteraction interaction;
        TestProgramFolder program;
        TMainDataModule *dm = filledFile(program, {QStringLiteral("saege_complete")});
        QVERIFY(dm);
        QSqlDatabase server = emptyServer();
        transferDatabase(Database(dm->database()), Database(server));
        const qint64 values = count(server, QStringLiteral("NODEDATA"));
        const QString refusal = transferRefusal(dm->database(), server);
        QVERIFY2(refusal.contains(QStringLiteral("enthält bereits Daten")), qPrintable(refusal));
        QCOMPARE(count(server, QStringLiteral("NODEDATA")), values);
    }

    // A row the server cannot take (a text in a number column, which the file keeps) stops the transfer
    // with the table named; the target keeps its rows from before.
    void failureLeavesTargetUnchanged()
    {
        ScriptedInteraction interaction;
        TestProgramFolder program;
        TMainDataModule *dm = filledFile(program, {QStringLiteral("saege_complete")});
        QVERIFY(dm);
        QSqlQuery q(dm->database());
        QVERIFY(q.exec(QStringLiteral("update WZXFILE set FF_SUMMEANZAHL='viele' where FF_ID=(select max(FF_ID) from WZXFILE)")));
        QSqlDatabase server = emptyServer();
        const qint64 species = count(server, QStringLiteral("HOLZART"));
        QVERIFY(species > 0);
        const QString refusal = transferRefusal(dm->database(), server);
        QVERIFY2(refusal.contains(QStringLiteral("WZXFILE")), qPrintable(refusal));
        QCOMPARE(count(server, QStringLiteral("HOLZART")), species);
        QCOMPARE(count(server, QStringLiteral("WZXCHECK")), 0);
        QCOMPARE(count(server, QStringLiteral("NODEDATA")), 0);
    }

    // The command line: the program folder's file onto a server database made by "database init", the
    // server back into a new file, and a second transfer onto the server refused.
    void commandLine()
    {
        ScriptedInteraction interaction;
        TestProgramFolder program;
        TMainDataModule *dm = filledFile(program, {QStringLiteral("saege_complete"), QStringLiteral("ind_complete")});
        QVERIFY(dm);
        QString url;
        QSqlDatabase server = emptyServer(&url);
        QVERIFY(server.isOpen());

        CliResult there = runCli(program.path(), {QStringLiteral("database"), QStringLiteral("transfer"), QStringLiteral("--to"), url});
        QVERIFY2(there.exitCode == 0, qPrintable(there.err));
        QVERIFY2(there.out.contains(QStringLiteral("Übertragen: ")), qPrintable(there.out));
        compareAllRows(dm->database(), server);

        const QString backPath = program.path() + QStringLiteral("zurueck.mdb");
        CliResult back = runCli(program.path(), {QStringLiteral("--database"), url, QStringLiteral("database"),
                                                 QStringLiteral("transfer"), QStringLiteral("--to"), backPath});
        QVERIFY2(back.exitCode == 0, qPrintable(back.err));
        {
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("back"));
            file.setDatabaseName(backPath);
            QVERIFY(file.open());
            compareAllRows(dm->database(), file);
            file.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("back"));

        CliResult again = runCli(program.path(), {QStringLiteral("database"), QStringLiteral("transfer"), QStringLiteral("--to"), url});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("enthält bereits Daten")), qPrintable(again.err));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseTransfer)
#include "tst_database_transfer.moc"
