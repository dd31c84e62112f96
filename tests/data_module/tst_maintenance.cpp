// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying and compacting the database, their failures, and the cascading deletes of the import data.
#include "data/BusyWait.h"
#include "data/DatabaseCopy.h"
#include "data/Database.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data_module/ImportRows.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>
#include <unistd.h>

using namespace wzx;
using namespace wzx::test;

namespace {

const QStringList kImportTables{"WZXCHECK", "WZXFILE", "FUHRKOPF", "NODE", "NODEDATA", "XMLVERMESSSAGE", "XMLVERMESSIND",
                                "PRUEFSUMME", "DATEIFUHREN"};
const QStringList kKeptTables{"LAND", "HOLZART", "QUALITAT", "ABHOLZ", "ABWERTDIM", "ERROR", "ERKLARUNG",
                              "EINSTELLUNGEN", "STAERKEKLASSE", "WERKSLAENGE"};

QMap<QString, int> counts(const QSqlDatabase &db, const QStringList &tables)
{
    QMap<QString, int> result;
    for (const QString &table : tables)
        result.insert(table, rowCount(db, table));
    return result;
}

// Two runs of a few truckloads with enough values that emptying and compacting shrinks the file.
void fillImportData(const QSqlDatabase &db)
{
    execOrThrow(db, QStringLiteral("begin"));
    for (int r = 0; r < 2; ++r) {
        const qlonglong run = addRun(db);
        const qlonglong file = addFileRow(db, run);
        for (int t = 0; t < 3; ++t) {
            const qlonglong truckload = addTruckloadRow(db, run, file, QStringLiteral("Kunde"));
            addMeasurementRows(db, truckload);
            for (int l = 0; l < 40; ++l) {
                const qlonglong node = addLog(db, truckload, "FI", "B", 20 + l, 0.5);
                addValue(db, node, "RI_VER_KZ", QString(200, QLatin1Char('r')));
            }
        }
    }
    // Head rows as the import writes them.
    execOrThrow(db, QStringLiteral("insert into FUHRKOPF (FK_FF_ID, FK_TYP) select FF_ID, FF_TYP from WZXFILE where FF_ID<>FF_FF_ID"));
    execOrThrow(db, QStringLiteral("commit"));
}

// A folder where a file is expected: neither removed nor overwritten, also not by root.
void blockPathWithFolder(const QString &path)
{
    QDir().mkpath(path);
    QFile marker(path + QStringLiteral("/keep"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void emptyingAsksFirst()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        fillImportData(dm->database());
        const auto before = counts(dm->database(), kImportTables);
        ScriptedInteraction ui;
        ui.answers << false;
        bool stepsRun = false;
        dm->EmptyDatabase([&] { stepsRun = true; }, [&] { stepsRun = true; });
        QCOMPARE(ui.questions, QStringList{"Das Entleeren löscht 6 Fuhren aus 2 Importdateien; Stammdaten, Codelisten und "
                                           "Einstellungen bleiben. Vorher wird eine Sicherungskopie angelegt.\nSind Sie sicher?"});
        QVERIFY(!stepsRun);
        QCOMPARE(counts(dm->database(), kImportTables), before);
        QVERIFY(!QFile::exists(folder.databasePath() + "_"));
    }

    void emptyingRemovesImportsKeepsMasterDataAndCompacts()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        fillImportData(dm->database());
        execOrThrow(dm->database(), QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values ('9', 900, 999)"));
        const auto kept = counts(dm->database(), kKeptTables);
        const auto before = counts(dm->database(), kImportTables);
        // Under the write-ahead log the rows written last are still in the log beside the file.
        const qint64 filledSize = QFileInfo(folder.databasePath()).size() + QFileInfo(folder.databasePath() + "-wal").size();
        const QStringList countries = dm->CountryCodeList;
        const QStringList errors = dm->ErrorTextList;

        ScriptedInteraction ui;
        ui.answers << true;
        QStringList steps;
        dm->EmptyDatabase([&] { steps << "before"; QVERIFY(dm->isOpen()); }, [&] { steps << "after"; QVERIFY(dm->isOpen()); });
        QCOMPARE(steps, QStringList({"before", "after"}));
        QVERIFY(ui.errors.isEmpty());
        // Where the backup is, and how to go back to it.
        QCOMPARE(ui.informations.size(), 1);
        QVERIFY(ui.informations.first().contains("[" + folder.databasePath() + "_]"));
        QVERIFY(ui.informations.first().contains("\"Datei, Sicherung wiederherstellen\""));
        QCOMPARE(ui.busyDepth, 0);
        QVERIFY(ui.busyCount > 0);

        for (const QString &table : kImportTables)
            QCOMPARE(rowCount(dm->database(), table), 0);
        QCOMPARE(counts(dm->database(), kKeptTables), kept);
        QCOMPARE(dm->CountryCodeList, countries);
        QCOMPARE(dm->ErrorTextList, errors);
        // The backup holds the state before emptying, to go back to; the database itself is compacted.
        const qint64 backupSize = QFileInfo(folder.databasePath() + "_").size();
        const qint64 compactedSize = QFileInfo(folder.databasePath()).size();
        QVERIFY(backupSize > 0);
        QVERIFY2(compactedSize < backupSize && backupSize <= filledSize,
                 qPrintable(QString("%1 %2 %3").arg(compactedSize).arg(backupSize).arg(filledSize)));
        QVERIFY(!QFile::exists(folder.databasePath() + "x"));
        {
            QSqlDatabase backup = QSqlDatabase::addDatabase("QSQLITE", "backup");
            backup.setDatabaseName(folder.databasePath() + "_");
            QVERIFY(backup.open());
            QCOMPARE(counts(backup, kImportTables), before);
            backup.close();
        }
        QSqlDatabase::removeDatabase("backup");
        // Views and planner statistics survive the compaction.
        execOrThrow(dm->database(), QStringLiteral("select * from xFPQUAL"));
        QVERIFY(rowCount(dm->database(), "sqlite_stat1") > 0);
    }

    // "Sicherung wiederherstellen" after emptying brings the state before it back, through a fresh
    // connection, and the copy stays; refused without a copy, with a damaged one, or when not asked.
    void restoringTheBackup_data()
    {
        QTest::addColumn<QString>("copy");      // "emptied", "none", "damaged", "foreign"
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("error");     // part of the message; empty when restored
        QTest::newRow("after emptying, Ja") << "emptied" << true << QString();
        QTest::newRow("after emptying, Nein") << "emptied" << false << QString();
        QTest::newRow("no copy") << "none" << true << "Es gibt keine Sicherungskopie.";
        QTest::newRow("damaged copy") << "damaged" << true << "ist beschädigt";
        QTest::newRow("not a copy of this program") << "foreign" << true << "keine Sicherungskopie dieses Programms";
    }
    void restoringTheBackup()
    {
        QFETCH(QString, copy);
        QFETCH(bool, answer);
        QFETCH(QString, error);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        fillImportData(dm->database());
        const auto filled = counts(dm->database(), kImportTables);
        const QString backup = folder.databasePath() + "_";
        if (copy == "emptied") {
            QVERIFY(dm->EmptyDatabaseWithoutQuestion({}, {}).ok);
        } else if (copy == "damaged" || copy == "foreign") {
            QFile::copy(folder.databasePath(), backup);
            if (copy == "foreign") {
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                other.setDatabaseName(backup);
                QVERIFY(other.open());
                QSqlQuery(other).exec("drop table WZXCHECK");
                QSqlQuery(other).exec("PRAGMA journal_mode=DELETE");   // a file of its own, as a backup is
                other.close();
            } else {
                QFile damaged(backup);
                QVERIFY(damaged.open(QIODevice::ReadWrite));
                damaged.seek(4096);
                damaged.write(QByteArray(8192, '\xff'));
            }
        }
        QSqlDatabase::removeDatabase("foreign");
        const auto before = counts(dm->database(), kImportTables);
        ScriptedInteraction ui;
        ui.answers << answer;
        QStringList steps;
        dm->RestoreBackup([&] { steps << "before"; }, [&] { steps << "after"; });
        QVERIFY(dm->isOpen());
        if (!error.isEmpty()) {
            QCOMPARE(ui.errors.size(), 1);
            QVERIFY2(ui.errors.first().contains(error), qPrintable(ui.errors.first()));
            QVERIFY(ui.questions.isEmpty());
            QCOMPARE(counts(dm->database(), kImportTables), before);
            return;
        }
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY2(ui.questions.first().contains("(6 Fuhren)") && ui.questions.first().endsWith("\nSind Sie sicher?"),
                 qPrintable(ui.questions.first()));
        QCOMPARE(counts(dm->database(), kImportTables), answer ? filled : before);
        QCOMPARE(steps, answer ? QStringList({"before", "after"}) : QStringList());
        QCOMPARE(ui.informations, answer ? QStringList{"Die Sicherungskopie wurde wiederhergestellt."} : QStringList());
        QVERIFY(ui.errors.isEmpty());
        QVERIFY(QFile::exists(backup));
        // The restored database works as before: class views and the code lists.
        execOrThrow(dm->database(), QStringLiteral("select * from xFPQUAL"));
        QVERIFY(!dm->CountryCodeList.isEmpty());
    }

    void failedCompactionKeepsTheDatabase_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("another program writing all the time") << "writer";
        QTest::newRow("read-only database folder") << "readonly";
    }
    void failedCompactionKeepsTheDatabase()
    {
        QFETCH(QString, obstacle);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        fillImportData(dm->database());
        const auto before = counts(dm->database(), kImportTables + kKeptTables);
        const QString databaseFolder = folder.path() + "Database";
        // Compaction works in place inside the engine's locking: a writer that never finishes keeps it
        // from taking the file (the wait is shortened here). Under the write-ahead log a reader does not.
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
        reader.setDatabaseName(folder.databasePath());
        QVERIFY(reader.open());
        QSqlQuery reading(reader);
        const int wait = busyWaitMilliseconds();
        if (obstacle == "writer") {
            setBusyWaitMilliseconds(200);
            QVERIFY(reading.exec(QStringLiteral("begin immediate")));
            QVERIFY(reading.exec(QStringLiteral("delete from WZXCHECK")));
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes into read-only folders");
            // With the rollback journal (the setting forces it), the engine must create its journal beside
            // the file, which the folder refuses.
            reader.close();
            QFile settings(folder.path() + "WZXReader.ini");
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[EINSTELLUNGEN]\nJOURNAL=ROLLBACK\n");
            settings.close();
            dm = folder.openDataModule();
            QVERIFY(dm);
            QCOMPARE(dm->journalMode(), JournalMode::Rollback);
            QFile::setPermissions(databaseFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        ScriptedInteraction ui;
        const MaintenanceResult compacted = dm->CompactDatabaseFile();
        QFile::setPermissions(databaseFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setBusyWaitMilliseconds(wait);
        if (obstacle == "writer")
            QVERIFY(reading.exec(QStringLiteral("rollback")));
        reading.finish();
        reader.close();
        // The failure comes back to the caller, who decides how to tell it; nothing is shown here.
        QVERIFY(!compacted.ok);
        QVERIFY(compacted.message.startsWith(QStringLiteral("Die Datenbank konnte nicht komprimiert werden.")));
        QVERIFY(ui.errors.isEmpty());
        QVERIFY(dm->isOpen());
        QCOMPARE(counts(dm->database(), kImportTables + kKeptTables), before);
        // A fresh start finds the same data.
        dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(counts(dm->database(), kImportTables + kKeptTables), before);
    }

    void earlierCompactedCopyIsReplaced()
    {
        TestProgramFolder folder;
        QFile stale(folder.databasePath() + "x");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("left behind");
        stale.close();
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        ScriptedInteraction ui;
        QVERIFY(dm->CompactDatabaseFile().ok);
        QVERIFY(ui.errors.isEmpty());
        QVERIFY(!QFile::exists(folder.databasePath() + "x"));
        QCOMPARE(rowCount(dm->database(), "LAND"), 249);
    }

    // The backup is taken before anything is deleted: without it nothing is deleted.
    void failedBackupIsReportedAndNothingIsDeleted()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        fillImportData(dm->database());
        const auto before = counts(dm->database(), kImportTables);
        blockPathWithFolder(folder.databasePath() + "_");
        ScriptedInteraction ui;
        ui.answers << true;
        QStringList steps;
        dm->EmptyDatabase([&] { steps << "before"; }, [&] { steps << "after"; });
        QCOMPARE(steps, QStringList({"before", "after"}));
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(ui.errors.first().startsWith("Die Sicherungskopie konnte nicht angelegt werden."));
        QVERIFY(ui.errors.first().endsWith("Die Datenbank wurde nicht entleert."));
        QVERIFY(dm->isOpen());
        QCOMPARE(counts(dm->database(), kImportTables), before);
        QVERIFY(QFileInfo(folder.databasePath() + "_").isDir());
        QVERIFY(!QFile::exists(folder.databasePath() + "_~"));
        // The copy failed inside the delete's transaction: it is rolled back and foreign keys are on again.
        QCOMPARE(scalar(dm->database(), QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        execOrThrow(dm->database(), QStringLiteral("begin immediate"));
        execOrThrow(dm->database(), QStringLiteral("rollback"));
    }

    // The backup before emptying is copied file by file under the write lock; whatever another connection
    // committed last, in the file or still in the log, and whether an older reader keeps the log from
    // being taken into the file: the copy is one file in the rollback journal holding every row.
    void backupUnderTheWriteLock_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("before");   // what happens after the last rows were written
        QTest::newRow("log taken into the file") << "wal" << "checkpoint";
        QTest::newRow("rows still in the log") << "wal" << "";
        QTest::newRow("rows in the log behind an older reader") << "wal" << "reader";
        QTest::newRow("rollback journal") << "delete" << "";
    }
    void backupUnderTheWriteLock()
    {
        QFETCH(QString, journal);
        QFETCH(QString, before);
        TestProgramFolder folder;
        const QString backup = folder.databasePath() + "_";
        {
            QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "lockWriter");
            writer.setDatabaseName(folder.databasePath());
            QVERIFY(writer.open());
            execOrThrow(writer, "PRAGMA journal_mode=" + journal);
            execOrThrow(writer, "PRAGMA wal_autocheckpoint=0");
            fillImportData(writer);
            QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "lockReader");
            reader.setDatabaseName(folder.databasePath());
            QVERIFY(reader.open());
            std::optional<SqlRows> held;
            if (before == "lockReader") {
                held = execOrThrow(reader, "select FF_ID from WZXFILE");   // an unfinished read keeps its snapshot
                QVERIFY(held->next());
                const qlonglong run = addRun(writer);
                const qlonglong truckload = addTruckloadRow(writer, run, addFileRow(writer, run));
                for (int l = 0; l < 5; ++l)
                    addLog(writer, truckload, "FI", "A", 30 + l, 0.5);
            }
            if (before == "checkpoint")
                execOrThrow(writer, "PRAGMA wal_checkpoint(TRUNCATE)");
            if (journal == "wal")
                QCOMPARE(QFileInfo(folder.databasePath() + "-wal").size() > 0, before != "checkpoint");
            const auto expected = counts(writer, kImportTables);
            const auto kept = counts(writer, kKeptTables);
            execOrThrow(writer, "begin immediate");
            QString error;
            QVERIFY2(writeBackupCopy(Database(writer).sqliteHandle(), backup, "~", &error), qPrintable(error));
            execOrThrow(writer, "rollback");
            held.reset();
            reader.close();
            QVERIFY(!QFile::exists(backup + "~"));
            QVERIFY(!QFile::exists(backup + "-wal") && !QFile::exists(backup + "-shm"));
            QFile file(backup);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(int(file.read(20).at(18)), 1);

            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "lockCopy");
            copy.setDatabaseName(backup);
            QVERIFY(copy.open());
            QCOMPARE(scalar(copy, "PRAGMA integrity_check").toString(), QString("ok"));
            QCOMPARE(counts(copy, kImportTables), expected);
            QCOMPARE(counts(copy, kKeptTables), kept);
            QVERIFY(expected.value("NODEDATA") > 0);
            copy.close();
            writer.close();
        }
        for (const char *name : {"lockWriter", "lockReader", "lockCopy"})
            QSqlDatabase::removeDatabase(name);
    }

    // The fast delete empties the six import tables children first, without the cascades; a table of
    // another kind pointing at them stops it before anything is deleted.
    void emptyingRefusesWhenAnotherTablePointsAtImportRows()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        fillImportData(dm->database());
        execOrThrow(dm->database(), QStringLiteral("create table NOTIZ (NZ_ID integer primary key, "
                                                   "NZ_FF_ID integer references WZXFILE(FF_ID) on delete cascade)"));
        execOrThrow(dm->database(), QStringLiteral("insert into NOTIZ (NZ_FF_ID) select min(FF_ID) from WZXFILE"));
        const auto before = counts(dm->database(), kImportTables);
        ScriptedInteraction ui;
        QVERIFY_THROWS_EXCEPTION(SqlError, dm->EmptyDatabaseWithoutQuestion({}, {}));
        QCOMPARE(counts(dm->database(), kImportTables), before);
        QCOMPARE(rowCount(dm->database(), "NOTIZ"), 1);
        // Foreign keys are on again for everything after it.
        QCOMPARE(scalar(dm->database(), QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    }

    void cascadingDeletes_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("remaining");   // the rows left, by name
        QTest::newRow("every import run") << "delete from WZXCHECK" << QStringList{};
        QTest::newRow("one file with its truckloads")
            << "delete from WZXFILE where FF_FF_ID=:FILE1" << QStringList{"run", "file2", "truck2"};
        QTest::newRow("one truckload") << "delete from WZXFILE where FF_ID=:TRUCK1"
                                       << QStringList{"run", "file1", "file2", "truck2"};
    }
    void cascadingDeletes()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, remaining);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        const qlonglong run = addRun(db);
        const qlonglong file1 = addFileRow(db, run);
        const qlonglong file2 = addFileRow(db, run);
        const qlonglong truck1 = addTruckloadRow(db, run, file1);
        const qlonglong truck2 = addTruckloadRow(db, run, file2);
        addValue(db, addNode(db, file1, "DN"), "DATEINAME", "a.xml");
        addValue(db, addNode(db, file2, "DN"), "DATEINAME", "b.xml");
        addLog(db, truck1, "FI", "A", 20, 1);
        addLog(db, truck2, "FI", "A", 20, 1);
        addMeasurementRows(db, truck1);
        addMeasurementRows(db, truck2);
        QVariantMap params;
        if (statement.contains(":FILE1"))
            params.insert("FILE1", file1);
        if (statement.contains(":TRUCK1"))
            params.insert("TRUCK1", truck1);
        execOrThrow(db, statement, params);

        QCOMPARE(rowCount(db, "WZXCHECK"), remaining.contains("run") ? 1 : 0);
        QStringList rows;
        const QMap<qlonglong, QString> names{{file1, "file1"}, {file2, "file2"}, {truck1, "truck1"}, {truck2, "truck2"}};
        SqlRows q = execOrThrow(db, QStringLiteral("select FF_ID from WZXFILE order by FF_ID"));
        while (q.next())
            rows << names.value(q.value(0).toLongLong());
        QCOMPARE(rows, QStringList(remaining.mid(remaining.contains("run") ? 1 : 0)));
        // Nodes, values and measurement rows of the deleted rows went with them; the others stayed.
        const int truckloadsLeft = int(remaining.filter("truck").size());
        const int filesLeft = int(remaining.filter("file").size());
        QCOMPARE(rowCount(db, "NODE"), filesLeft + truckloadsLeft);
        QCOMPARE(rowCount(db, "NODEDATA"), filesLeft + 4 * truckloadsLeft);
        QCOMPARE(rowCount(db, "XMLVERMESSSAGE"), truckloadsLeft);
        QCOMPARE(rowCount(db, "XMLVERMESSIND"), truckloadsLeft);
        QCOMPARE(scalar(db, "select count(1) from NODE where N_FF_ID not in (select FF_ID from WZXFILE)").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
