// SPDX-License-Identifier: GPL-3.0-or-later
// A database file that cannot be used says why: missing, in use, not writable, not a database,
// truncated, damaged. Each case through the built command-line program, with its exit code, its
// message and the file left as it was.
#include "data/MainDataModule.h"
#include "reliability/DatabaseLock.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <memory>

using namespace wzx;
using namespace wzx::test;

namespace {

// Hashes the whole file with SHA-256 and returns an empty array when the file cannot be opened, so
// a missing file gives the same empty hash before and after a run, which the "missing" case relies
// on.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The page of a table, overwritten with bytes no page holds.
bool damageTablePage(const QString &path, const char *table)
{
    // Both stay 0 when the table is not in sqlite_master, and the check page < 2 below then
    // returns false without touching the file.
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        DatabaseLock db(path);
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        // One row holds the table's root page number and the page size; the table name is placed
        // between quotes as it is, so only plain names such as LAND fit.
        const QByteArray sql = QByteArray("select rootpage, (select page_size from pragma_page_size) from sqlite_master where name='")
                               + table + "'";
        sqlite3_prepare_v2(handle, sql.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int64(st, 0);
            pageSize = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        sqlite3_close(handle);
    }
    QFile f(path);
    // SQLite numbers pages from 1, so page n starts at byte (n - 1) * pageSize: page 3 with
    // 4096-byte pages starts at byte 8192; page 1, which holds the file header, is never
    // overwritten.
    if (page < 2 || !f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    // Exactly one page is overwritten; true only when all pageSize bytes were written.
    return f.write(QByteArray(int(pageSize), '\xA5')) == pageSize;
}

bool makeImmutable(const QString &path, bool on)
{
    // True only when chattr exits with 0; a missing tool or missing rights gives a non-zero
    // result, which the callers turn into a skip.
    return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

} // namespace

class TestDatabaseProblems : public QObject
{
    Q_OBJECT
private slots:
    // WZX_CLI must name the built command-line program, since every case starts it as its own
    // process.
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    // Each row gives the kind of damage, the exit code the program must end with, and a piece of
    // the message its error output must contain.
    void eachProblemIsNamed_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << 3 << "Datenbank nicht gefunden!\n\n[";
        QTest::newRow("zero bytes") << "empty" << 6 << "Die Datenbank ist beschädigt: die Datei ist keine Datenbank.";
        QTest::newRow("text file") << "text" << 6 << "Die Datei beginnt nicht wie eine SQLite-Datenbank";
        QTest::newRow("truncated") << "truncated" << 6 << "Die Datei ist abgeschnitten";
        QTest::newRow("damaged page") << "page" << 6
                                      << "Die Datenbank ist beschädigt: die Prüfung der Datenbank ist fehlgeschlagen.";
        QTest::newRow("no tables of this program") << "schema" << 6 << "ihr fehlen Tabellen oder Spalten";
        QTest::newRow("immutable file") << "immutable" << 5 << "Die Datenbank kann nicht geschrieben werden.";
        QTest::newRow("locked by another program") << "locked" << 4
                                                   << "Die Datenbank wird von einem anderen Programm benutzt";
    }
    void eachProblemIsNamed()
    {
        QFETCH(QString, damage);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestProgramFolder folder;
        const QString path = folder.databasePath();
        // Only the "locked" case fills this; reset() on an empty pointer does nothing.
        std::unique_ptr<DatabaseLock> other;
        if (damage == "missing") {
            QVERIFY(QFile::remove(path));
        } else if (damage == "empty" || damage == "text" || damage == "truncated") {
            QFile f(path);
            const qint64 size = f.size();
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == "text")
                f.write("this is a text file, not a database\n");
            // "empty" keeps 0 bytes, "text" keeps the first 37 bytes, which begin with the line
            // just written, and "truncated" keeps half the original size, so a 1 MiB database
            // becomes 512 KiB.
            QVERIFY(f.resize(damage == "empty" ? 0 : damage == "text" ? 37 : size / 2));
        } else if (damage == "page") {
            QVERIFY(damageTablePage(path, "LAND"));
        } else if (damage == "schema") {
            DatabaseLock db(path);
            // The views are dropped first and only if they exist; HOLZART has no "if exists", so a
            // database without it fails here instead of testing nothing.
            QVERIFY(db.exec("drop view if exists xFPQUAL; drop view if exists xFP_HA_Q; drop table HOLZART"));
        } else if (damage == "immutable") {
            if (!makeImmutable(path, true))
                QSKIP("chattr +i is not available here");
        }
        const QByteArray before = fileHash(path);
        // Taken after the file was read: closing any descriptor of the file drops this process's locks.
        if (damage == "locked") {
            other = std::make_unique<DatabaseLock>(path);
            // The exclusive transaction holds its lock until other.reset() runs the destructor,
            // which rolls it back and closes the connection.
            QVERIFY(other->exec("begin exclusive"));
        }

        // The busy timeout of 1 makes the locked case give up on the held lock instead of waiting.
        const CliResult run = runCli(folder.path(), {"--busy-timeout", "1", "sql", "select count(1) from LAND"});
        // The flag is cleared before any comparison, because a failing QCOMPARE returns from the
        // slot and an immutable file could not be removed with the folder.
        if (damage == "immutable")
            makeImmutable(path, false);
        other.reset();
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(path), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // Nothing was written to the file, and nothing created where it was missing.
        QCOMPARE(fileHash(path), before);
        // A missing database must stay missing: the program may not create an empty one in its
        // place.
        QCOMPARE(QFile::exists(path), damage != "missing");

        // The window program gets the same message from the data module.
        if (damage != "locked" && damage != "immutable") {
            TMainDataModule dm;
            QString text;
            // open() fails and fills text; exitCodeFor maps the module's problem to the same code
            // the command-line program returned.
            QVERIFY(!dm.open(&text));
            QVERIFY2(text.contains(message), qPrintable(text));
            QCOMPARE(exitCodeFor(dm.openProblem()), exitCode);
            QCOMPARE(fileHash(path), before);
        }
    }

    // "check" only reads the database: one that cannot be written is checked all the same.
    void checkReadsADatabaseThatCannotBeWritten()
    {
        TestProgramFolder folder;
        if (!makeImmutable(folder.databasePath(), true))
            QSKIP("chattr +i is not available here");
        const CliResult run = runCli(folder.path(), {"check", TestProgramFolder::dataFile("import/golden/legal_text/a_with.xml")});
        makeImmutable(folder.databasePath(), false);
        // Either exit code shows the check ran; what it found in the document is not the point
        // here.
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
        QVERIFY(run.out.contains("a_with.xml"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseProblems)
#include "tst_database_problems.moc"
