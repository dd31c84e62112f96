// SPDX-License-Identifier: GPL-3.0-or-later
// Rights on a server database, with the roles of docs/server-roles.sql on the test cluster: the
// read-only role reads but cannot import, delete an import file or empty the database (each says
// "keine Berechtigung" and changes nothing); the working role can. Also the server's emptying (with
// its pg_dump backup) and the deletion of one import file.
#include "data/Database.h"
#include "data/DatabaseAccess.h"
#include "data/DatabaseTransfer.h"
#include "data/ImportFileDeletion.h"
#include "data/MainDataModule.h"
#include "data/ServerMaintenance.h"
#include "data/ServerSchema.h"
#include "data/SqlRun.h"
#include "import/ImportRun.h"
#include "../import/ImportTestSupport.h"
#include "../import/RecordingFeedback.h"
#include "support/CliRun.h"
#include "support/PostgresTestServer.h"
#include "support/ServerDatabase.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// Collects the XML documents of each named folder under import/golden, folder by folder in the
// given order and by file name within a folder, so every import sees the same documents in the
// same order; a folder that does not exist adds nothing.
QStringList goldenDocuments(const QStringList &folders)
{
    QStringList paths;
    for (const QString &folder : folders) {
        const QDir dir(TestProgramFolder::dataFile(QStringLiteral("import/golden/") + folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            paths << dir.filePath(name);
    }
    return paths;
}

// Imports all documents in one run with auditing switched off and returns the run's result; the
// feedback's errors are handed back only when the caller passes a list, so callers that expect
// success can leave it out.
bool importInto(const QSqlDatabase &db, const ImportLists &lists, const QStringList &documents, QStringList *errors = nullptr)
{
    RecordingFeedback feedback;
    ImportRun run(Database(db), lists, feedback);
    run.setAudit(false);
    const bool ok = run.run([&] {
        for (const QString &path : documents)
            run.ImportFile(path);
    });
    if (errors)
        *errors = feedback.errors;
    return ok;
}

// Returns the first column of the first row as a number, or -1 when the query fails or yields no
// row, so a refused or broken query never looks like a real count of zero.
qint64 count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

class TestServerRights : public QObject
{
    Q_OBJECT

    TestProgramFolder m_program;
    // Opened once in initTestCase and shared by all tests; the import lists of each run are built
    // from it.
    TMainDataModule *m_dm = nullptr;
    // Raised once per server database, so each test's owner connection gets a name of its own; the
    // reader and worker connections reuse the same number with a different prefix.
    int m_number = 0;

    // A server database with every table of the delivered database and two import runs by the owner;
    // the roles of the documentation, suffixed.
    QString serverWithRoles(QSqlDatabase &owner, QString &suffix)
    {
        QString why;
        // When the server cannot be created or opened, the reason is only logged and the caller's
        // own checks fail later.
        const QString url = PostgresTestServer::createDatabase(QStringLiteral("rights"), &why);
        owner = openServerDatabase(url, QStringLiteral("owner%1").arg(++m_number), &why);
        if (!owner.isOpen())
            qWarning() << why;
        else
            createServerSchema(owner);
        // The path of the URL without its leading slash, so a path "/abc" gives the suffix "abc";
        // it is appended to the role names, keeping the roles of one database apart from those of
        // another.
        suffix = QUrl(url).path().mid(1);
        for (const QString &statement : documentedRoleStatements(suffix)) {
            QSqlQuery q(owner);
            // A role statement that fails is only logged, so a test then fails at its own checks
            // of what the role may do.
            if (!q.exec(statement))
                qWarning() << statement << q.lastError().text();
        }
        // Two separate imports, so the database holds two import files and deleting one can be
        // checked against the rows of the other.
        importInto(owner, ImportLists::from(*m_dm), goldenDocuments({QStringLiteral("legal_text")}));
        importInto(owner, ImportLists::from(*m_dm), goldenDocuments({QStringLiteral("saege_complete")}));
        return url;
    }

private slots:
    void initTestCase()
    {
        m_dm = m_program.openDataModule();
        QVERIFY(m_dm);
        installTestTexts(*m_dm);
        // Fails early when the documented role statements cannot be read, rather than letting
        // every test fail later for that reason.
        QVERIFY(!documentedRoleStatements(QStringLiteral("x")).isEmpty());
    }

    void readOnlyRoleReadsButChangesNothing()
    {
        QSqlDatabase owner;
        QString suffix;
        const QString url = serverWithRoles(owner, suffix);
        QString why;
        QSqlDatabase reader = openServerDatabase(url, QStringLiteral("reader%1").arg(m_number), &why,
                                                 QStringLiteral("wzx_read_") + suffix);
        QVERIFY2(reader.isOpen(), qPrintable(why));
        // The owner must not be refused, which shows the check tells the roles apart rather than
        // refusing every connection.
        QVERIFY(serverRefusesWriting(Database(reader)));
        QVERIFY(!serverRefusesWriting(Database(owner)));
        const qint64 values = count(owner, QStringLiteral("select count(*) from NODEDATA"));
        QVERIFY(values > 0);
        // The reader sees exactly the owner's rows, so reading is granted on the table.
        QCOMPARE(count(reader, QStringLiteral("select count(*) from NODEDATA")), values);

        QStringList errors;
        QVERIFY(!importInto(reader, ImportLists::from(*m_dm), goldenDocuments({QStringLiteral("ind_complete")}), &errors));
        // Exactly one error: the refused import stops at the first write instead of reporting one
        // error per document.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("keine Berechtigung")), qPrintable(errors.first()));

        // Any existing import file serves here, since the reader must not be able to delete even
        // one.
        const qint64 fileId = count(owner, QStringLiteral("select min(FF_ID) from WZXFILE"));
        try {
            deleteImportFile(reader, fileId);
            QFAIL("the read-only role deleted an import file");
        } catch (const SqlError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("keine Berechtigung")), e.what());
        }
        try {
            emptyServerImportData(Database(reader));
            QFAIL("the read-only role emptied the database");
        } catch (const SqlError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("keine Berechtigung")), e.what());
        }
        // Counted through the owner after the refused import, deletion and emptying, proving none
        // of them removed or added a value.
        QCOMPARE(count(owner, QStringLiteral("select count(*) from NODEDATA")), values);
    }

    // The command line on the read-only role: the writing commands refuse with exit code 5 and say why;
    // reading and printing work.
    void commandLineRefusesReader()
    {
        QSqlDatabase owner;
        QString suffix;
        const QString url = serverWithRoles(owner, suffix);
        QString readerUrl = url;
        // Only the user part of the URL changes, to the read-only role; the check below fails if
        // the URL does not name the user wzx, because then the commands would run as the owner.
        readerUrl.replace(QStringLiteral("postgresql://wzx@"), QStringLiteral("postgresql://wzx_read_%1@").arg(suffix));
        QVERIFY(readerUrl != url);
        const qint64 values = count(owner, QStringLiteral("select count(*) from NODEDATA"));
        const QStringList documents = goldenDocuments({QStringLiteral("ind_complete")});
        const QList<QStringList> commands = {{QStringLiteral("empty"), QStringLiteral("--yes")},
                                             {QStringLiteral("import"), documents.first()}};
        for (const QStringList &command : commands) {
            const CliResult r = runCli(m_program.path(), QStringList{QStringLiteral("--database"), readerUrl} + command);
            // Exit code 5 for each writing command, and the message must name the missing right,
            // not just any failure.
            QCOMPARE(r.exitCode, 5);
            QVERIFY2(r.err.contains(QStringLiteral("Keine Berechtigung")), qPrintable(r.err));
        }
        const CliResult list = runCli(m_program.path(), {QStringLiteral("--database"), readerUrl, QStringLiteral("sql"),
                                                         QStringLiteral("select count(*) from NODEDATA")});
        QVERIFY2(list.exitCode == 0, qPrintable(list.err));
        // The count read by the reader appears in its output, so the sql command really read the
        // data.
        QVERIFY2(list.out.contains(QString::number(values)), qPrintable(list.out));
        // Printing only reads: the reader prints a truckload to PDF.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("reader.pdf"));
        // A row whose FF_FF_ID differs from its own FF_ID and whose FF_TYP is 0; the lowest such
        // id is the truckload passed to the report.
        const qint64 truckload = count(owner, QStringLiteral("select min(FF_ID) from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=0"));
        const CliResult print = runCli(m_program.path(), {QStringLiteral("--database"), readerUrl, QStringLiteral("report"),
                                                          QStringLiteral("Fuhrinfo A"), QStringLiteral("--truckload"),
                                                          QString::number(truckload), QStringLiteral("--pdf"), pdf});
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The reader's commands, printing included, left the value count as the owner set it up.
        QCOMPARE(count(owner, QStringLiteral("select count(*) from NODEDATA")), values);
    }

    // The working role imports, deletes one import file (the other's rows stay) and empties the
    // database after a pg_dump of its data.
    void workingRoleWrites()
    {
        QSqlDatabase owner;
        QString suffix;
        const QString url = serverWithRoles(owner, suffix);
        QString why;
        QSqlDatabase worker = openServerDatabase(url, QStringLiteral("worker%1").arg(m_number), &why,
                                                 QStringLiteral("wzx_work_") + suffix);
        QVERIFY2(worker.isOpen(), qPrintable(why));
        QVERIFY(!serverRefusesWriting(Database(worker)));
        // The worker imports a third set of documents on top of the owner's two import files.
        QVERIFY(importInto(worker, ImportLists::from(*m_dm), goldenDocuments({QStringLiteral("ind_complete")})));

        // The lowest id is the first import file; the rows belonging to it are those whose
        // FF_FF_ID equals it.
        const qint64 firstFile = count(worker, QStringLiteral("select min(FF_ID) from WZXFILE"));
        const qint64 otherValues = count(worker, QStringLiteral("select count(*) from NODEDATA join NODE on N_ID=ND_N_ID "
                                                                "join WZXFILE on FF_ID=N_FF_ID where FF_FF_ID<>%1").arg(firstFile));
        deleteImportFile(worker, firstFile);
        // No WZXFILE row refers to the deleted file any more, and the value count equals exactly
        // what the other files held before.
        QCOMPARE(count(worker, QStringLiteral("select count(*) from WZXFILE where FF_FF_ID=%1").arg(firstFile)), 0);
        QCOMPARE(count(worker, QStringLiteral("select count(*) from NODEDATA")), otherValues);

        // Skipped only after the deletion has been checked, so that part still runs where pg_dump
        // is missing.
        if (pgDumpProgram().isEmpty())
            QSKIP("pg_dump is not installed");
        QTemporaryDir folder;
        const ServerBackup backup = dumpServerData(Database(worker), folder.path());
        QVERIFY2(backup.ok, qPrintable(backup.message));
        QFile dump(backup.path);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        // The table name is in lower case because the server folds unquoted names to lower case.
        QVERIFY(dump.readAll().contains("COPY public.nodedata"));
        const qint64 species = count(worker, QStringLiteral("select count(*) from HOLZART"));
        QVERIFY(species > 0);
        // Emptying runs after the dump has been checked, so the backup is known to hold the data
        // that is then removed.
        emptyServerImportData(Database(worker));
        QCOMPARE(count(worker, QStringLiteral("select count(*) from NODEDATA")), 0);
        QCOMPARE(count(worker, QStringLiteral("select count(*) from WZXFILE")), 0);
        QCOMPARE(count(worker, QStringLiteral("select count(*) from HOLZART")), species);   // master data stays
        // Called only to show that compacting right after emptying does not throw.
        compactServerDatabase(Database(worker));
    }
};

QTEST_GUILESS_MAIN(TestServerRights)
#include "tst_server_rights.moc"
