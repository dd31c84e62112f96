// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs on one database: the window program and scheduled command-line imports. A second
// program waits for the first one's transaction and then goes on; nothing is lost. Real processes (the
// built command-line program) on a real SQLite file.
#include "data/SqlRun.h"
#include "SampleFiles.h"
#include "reliability/DatabaseLock.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

using namespace wzx;
using namespace wzx::test;

namespace {

QString writeDocument(const QTemporaryDir &dir, const QString &name, const QString &prefix, int truckloads)
{
    return writeSampleDocument(dir, name, prefix, truckloads, 20);
}

// The command-line program started in the background on the folder.
std::unique_ptr<QProcess> startCli(const QString &home, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(qEnvironmentVariable("WZX_CLI"), QStringList{"--home", home} + arguments);
    process->waitForStarted();
    return process;
}

// True while another process has a read transaction on the database under the write-ahead log: it
// holds one of the read-mark locks of the log's index (bytes 123..127 of the -shm file).
bool anotherProgramReads(const QString &databasePath)
{
    const int fd = ::open(QFile::encodeName(databasePath + "-shm").constData(), O_RDWR);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 123;
    lock.l_len = 5;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

int truckloadCount(const QString &home)
{
    const CliResult r = runCli(home, {"sql", "select count(1) as N from WZXFILE where FF_ID<>FF_FF_ID"});
    return r.out.section('\n', 1, 1).toInt();
}

} // namespace

class TestTwoPrograms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    // The window program shows a list of more truckloads than it reads at once, so its statement stays
    // open (its read transaction holds a read mark of the log's index). On a local disk (write-ahead
    // log) another program's import lands beside it at once, without waiting.
    void importBesideAHalfReadList()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("WZX_APP")));
        TestProgramFolder folder;
        QTemporaryDir docs;
        QCOMPARE(runCli(folder.path(), {"import", writeDocument(docs, "list.xml", "L", 300)}).exitCode, 0);

        QProcess window;
        window.setStandardInputFile(QProcess::nullDevice());
        window.start(qEnvironmentVariable("WZX_APP"),
                     {"--home", folder.path(), "--navigate", "Messprotokolle.Alle.WZXDAT-SAEGE"});
        QVERIFY(window.waitForStarted());
        auto stop = qScopeGuard([&window] {
            window.kill();
            window.waitForFinished();
        });
        // Generous: a sanitizer build of the window starts slowly while other tests run beside it.
        QTRY_VERIFY_WITH_TIMEOUT(anotherProgramReads(folder.databasePath()), 240000);

        const CliResult import =
            runCli(folder.path(), {"--busy-timeout", "1", "import", writeDocument(docs, "more.xml", "M", 2)});
        QCOMPARE(window.state(), QProcess::Running);
        QVERIFY(anotherProgramReads(folder.databasePath()));
        QVERIFY2(import.exitCode == 0, qPrintable(import.err));
        QVERIFY2(!import.err.contains("Datenbank wird von einem anderen Programm benutzt"), qPrintable(import.err));
        QCOMPARE(truckloadCount(folder.path()), 302);
    }

    // Starting needs no write lock when there is nothing to write: a reader is not held up by another
    // program's open transaction.
    void startWhileAnotherProgramWrites()
    {
        TestProgramFolder folder;
        DatabaseLock other(folder.databasePath());
        QVERIFY(other.exec("begin immediate; insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')"));
        const CliResult run = runCli(folder.path(), {"--busy-timeout", "2", "sql", "select count(1) as N from LAND"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("N\n249\n"));
    }

    // An import meeting another program's transaction says so, waits for it and lands afterwards.
    void importWaitsForTheOtherProgram()
    {
        TestProgramFolder folder;
        QTemporaryDir docs;
        const QString doc = writeDocument(docs, "wait.xml", "W", 2);
        auto other = std::make_unique<DatabaseLock>(folder.databasePath());
        QVERIFY(other->exec("begin exclusive; insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')"));
        auto import = startCli(folder.path(), {"import", doc});
        QString err;
        QElapsedTimer waited;
        waited.start();
        while (!err.contains("Datenbank wird von einem anderen Programm benutzt, warte ...") && waited.elapsed() < 60000) {
            import->waitForReadyRead(200);
            err += QString::fromUtf8(import->readAllStandardError());
        }
        QVERIFY2(err.contains("Datenbank wird von einem anderen Programm benutzt, warte ..."), qPrintable(err));
        QCOMPARE(import->state(), QProcess::Running);
        QVERIFY(other->exec("commit"));
        other.reset();
        QVERIFY(import->waitForFinished(120000));
        QCOMPARE(import->exitCode(), 0);
        QCOMPARE(truckloadCount(folder.path()), 2);
        QCOMPARE(runCli(folder.path(), {"sql", "select count(1) as N from WZXCHECK"}).out, QStringLiteral("N\n2\n"));
    }

    // Two imports started at the same moment both land, with every truckload of both.
    void twoImportsAtTheSameMoment()
    {
        TestProgramFolder folder;
        QTemporaryDir docs;
        const QString a = writeDocument(docs, "a.xml", "A", 30);
        const QString b = writeDocument(docs, "b.xml", "B", 30);
        auto first = startCli(folder.path(), {"import", a});
        auto second = startCli(folder.path(), {"import", b});
        QVERIFY(first->waitForFinished(300000));
        QVERIFY(second->waitForFinished(300000));
        QCOMPARE(first->exitCode(), 0);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(truckloadCount(folder.path()), 60);
    }

    // Emptying compacts inside the engine's locking: a program that had the database open before keeps
    // writing into the same file, and its rows are there afterwards.
    void emptyingKeepsTheOtherProgramsFile()
    {
        TestProgramFolder folder;
        QTemporaryDir docs;
        QCOMPARE(runCli(folder.path(), {"import", writeDocument(docs, "e.xml", "E", 3)}).exitCode, 0);
        DatabaseLock other(folder.databasePath());
        QVERIFY(other.exec("select count(1) from WZXCHECK"));
        const CliResult emptied = runCli(folder.path(), {"empty", "--yes"});
        QCOMPARE(emptied.exitCode, 0);
        QVERIFY2(other.exec("insert into WZXCHECK (FC_DATUM) values ('2024-02-02 00:00:00')"), qPrintable(other.error()));
        QCOMPARE(runCli(folder.path(), {"sql", "select FC_DATUM from WZXCHECK"}).out,
                 QStringLiteral("FC_DATUM\n2024-02-02 00:00:00\n"));
        QCOMPARE(truckloadCount(folder.path()), 0);
    }
};

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_two_programs.moc"
