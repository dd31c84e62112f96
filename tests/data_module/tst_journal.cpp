// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the database file: the write-ahead log on a local disk, the rollback journal where the
// setting asks for it; one file whenever no program has the database open, and backups that are one
// file of their own.
#include "data/Database.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

void writeSettings(const TestProgramFolder &folder, const QByteArray &journal)
{
    QFile settings(folder.path() + "WZXReader.ini");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[EINSTELLUNGEN]\nJOURNAL=" + journal + "\n");
}

// Bytes 18 and 19 of an SQLite file: 2 for the write-ahead log, 1 for the rollback journal.
int fileFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.at(18) == header.at(19) ? header.at(18) : -1;
}

bool besideIt(const QString &path) { return QFile::exists(path + "-wal") || QFile::exists(path + "-shm") || QFile::exists(path + "-journal"); }

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void modeFollowsDiskAndSetting_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QString>("pragma");
        QTest::newRow("local disk, no setting") << QByteArray() << true << "wal";
        QTest::newRow("JOURNAL=ROLLBACK") << QByteArray("ROLLBACK") << false << "delete";
        QTest::newRow("JOURNAL=wal") << QByteArray("wal") << true << "wal";
    }
    void modeFollowsDiskAndSetting()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, wal);
        const JournalMode mode = wal ? JournalMode::Wal : JournalMode::Rollback;
        QFETCH(QString, pragma);
        TestProgramFolder folder;
        QVERIFY(!isOnNetworkFileSystem(folder.databasePath()));
        if (!setting.isEmpty())
            writeSettings(folder, setting);
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(dm->journalMode(), mode);
        QCOMPARE(scalar(dm->database(), "PRAGMA journal_mode").toString(), pragma);
        execOrThrow(dm->database(), "insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')");
        folder.closeDataModule();
        // Closed, the database is one file, and its rows are in it.
        QVERIFY(!besideIt(folder.databasePath()));
        QCOMPARE(fileFormat(folder.databasePath()), mode == JournalMode::Wal ? 2 : 1);
        dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(scalar(dm->database(), "select count(1) from WZXCHECK").toInt(), 1);
    }

    // A setting that changes the journal of a database that was used with the other one takes effect at
    // the next opening.
    void settingChangesAnExistingFile()
    {
        TestProgramFolder folder;
        QVERIFY(folder.openDataModule());
        QCOMPARE(folder.dataModule()->journalMode(), JournalMode::Wal);
        folder.closeDataModule();
        writeSettings(folder, "ROLLBACK");
        QVERIFY(folder.openDataModule());
        QCOMPARE(folder.dataModule()->journalMode(), JournalMode::Rollback);
        folder.closeDataModule();
        QCOMPARE(fileFormat(folder.databasePath()), 1);
    }

    // Under the write-ahead log, emptying leaves a backup that is one file of its own (no log beside
    // it, the rollback journal in its header) and holds every row written before.
    void emptyingBacksUpOneFile()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(dm->journalMode(), JournalMode::Wal);
        execOrThrow(dm->database(), "insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')");
        ScriptedInteraction ui;
        const MaintenanceResult emptied = dm->EmptyDatabaseWithoutQuestion({}, {});
        QVERIFY2(emptied.ok, qPrintable(emptied.message));
        QVERIFY(ui.errors.isEmpty());
        const QString backup = folder.databasePath() + "_";
        QVERIFY(!besideIt(backup));
        QCOMPARE(fileFormat(backup), 1);
        QCOMPARE(scalar(dm->database(), "select count(1) from WZXCHECK").toInt(), 0);
        folder.closeDataModule();
        QVERIFY(!besideIt(folder.databasePath()));
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "backup");
            copy.setDatabaseName(backup);
            QVERIFY(copy.open());
            QCOMPARE(scalar(copy, "select count(1) from WZXCHECK").toInt(), 1);
            copy.close();
        }
        QSqlDatabase::removeDatabase("backup");
        QVERIFY(!besideIt(backup));
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
