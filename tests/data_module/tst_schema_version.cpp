// SPDX-License-Identifier: GPL-3.0-or-later
// The schema version of the database: the delivered one carries it, an older one is upgraded step by
// step after a backup (and stays as it was when a step fails), a newer one opens only for reading.
#include "data/ClassViews.h"
#include "data/DatabaseAccess.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"
#include "data/SqlRun.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"
#include "data_module/ImportRows.h"
#include "views/SubSelectViews.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <sqlite3.h>

using namespace wzx;
using namespace wzx::test;

namespace {
// Reads or sets the version of a closed database file directly.
int fileVersion(const QString &path)
{
    sqlite3 *db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return version;
}

void setFileVersion(const QString &path, int version)
{
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(version);
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Rows a user has made: an imported file and an edited diameter class.
void addUserRows(const QSqlDatabase &db)
{
    execOrThrow(db, QStringLiteral("insert into WZXFILE (FF_FILENAME, FF_TYP) values ('fuhre-17.xml', 0)"));
    execOrThrow(db, QStringLiteral("update STAERKEKLASSE set STK_BIS = STK_BIS + 1 where STK_NAME = "
                                   "(select min(STK_NAME) from STAERKEKLASSE)"));
}

QString userRows(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select (select group_concat(FF_FILENAME) from WZXFILE) || '|' || "
                                     "(select group_concat(STK_NAME || ':' || STK_BIS) from STAERKEKLASSE)"))
        .toString();
}

QString viewText(const QSqlDatabase &db, const QString &name)
{
    return scalar(db, QStringLiteral("select sql from sqlite_master where type='view' and name=:N"), {{"N", name}}).toString();
}

// Every row of a statement as text, each value with its type.
QStringList rowTexts(const QSqlDatabase &db, const QString &sql)
{
    QStringList rows;
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : QStringLiteral("%1:%2").arg(q.value(i).typeName(), q.value(i).toString()));
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

QString fileRows(const QString &path)
{
    QString rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            rows = userRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}
} // namespace

class TestSchemaVersion : public QObject
{
    Q_OBJECT
private slots:
    void deliveredDatabaseCarriesTheProgramsVersion()
    {
        TestProgramFolder folder;
        QCOMPARE(fileVersion(folder.databasePath()), kSchemaVersion);
        ScriptedInteraction answers;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QVERIFY(!QFile::exists(schemaBackupPath(folder.databasePath(), kSchemaVersion)));
        // Emptying compacts the file; the version must survive it.
        dm->EmptyDatabaseWithoutQuestion([] {}, [] {});
        QCOMPARE(schemaVersionOf(dm->database()), kSchemaVersion);
    }

    // The database as delivered before versions were kept is today's schema with user_version 0.
    void databaseFromBeforeVersionsIsUpgradedWithItsData()
    {
        TestProgramFolder folder;
        ScriptedInteraction answers;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        addUserRows(dm->database());
        const QString before = userRows(dm->database());
        folder.closeDataModule();
        setFileVersion(folder.databasePath(), 0);

        dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(schemaVersionOf(dm->database()), kSchemaVersion);
        QCOMPARE(userRows(dm->database()), before);
        QVERIFY(answers.errors.isEmpty());
        const QString backup = schemaBackupPath(folder.databasePath(), 0);
        // The user is told that the file was upgraded and where its earlier state lies.
        QCOMPARE(answers.informations.size(), 1);
        QVERIFY2(answers.informations.first().contains(backup), qPrintable(answers.informations.first()));
        QVERIFY(!isReadOnly(*dm));
        QCOMPARE(fileVersion(backup), 0);
        QCOMPARE(fileRows(backup), before);
        // Writing still works after the upgrade.
        execOrThrow(dm->database(), QStringLiteral("insert into WZXFILE (FF_FILENAME, FF_TYP) values ('neu.xml', 0)"));
    }

    void stepsRunInOrderOrNotAtAll_data()
    {
        QTest::addColumn<int>("stepCount");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("expectedVersion");
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("two steps") << 2 << 2 << 2 << true;
        QTest::newRow("third step fails") << 3 << 3 << 0 << false;
        QTest::newRow("a step is missing") << 2 << 3 << 0 << false;
    }

    void stepsRunInOrderOrNotAtAll()
    {
        QFETCH(int, stepCount);
        QFETCH(int, target);
        QFETCH(int, expectedVersion);
        QFETCH(bool, upgraded);
        static constexpr SchemaStep steps[] = {
            {1, "create table NOTIZ (N_ID integer primary key, N_TEXT text); insert into NOTIZ (N_TEXT) values ('a')"},
            {2, "alter table NOTIZ add column N_AUTOR text; update NOTIZ set N_AUTOR = 'x'"},
            {3, "insert into NOTIZ (N_TEXT) values ('b'); insert into KEINE_TABELLE values (1)"},
        };
        TestProgramFolder folder;
        ScriptedInteraction answers;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        addUserRows(dm->database());
        const QString before = userRows(dm->database());
        execOrThrow(dm->database(), QStringLiteral("PRAGMA user_version = 0"));

        QSqlDatabase db = dm->database();
        bool threw = false;
        try {
            QCOMPARE(ensureSchemaVersion(db, folder.databasePath(), std::span(steps, stepCount), target), SchemaState::Upgraded);
        } catch (const SqlError &e) {
            threw = true;
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("Sie ist unverändert")));
        }
        QCOMPARE(threw, !upgraded);
        QCOMPARE(answers.errors.size(), upgraded ? 0 : 1);
        QCOMPARE(schemaVersionOf(db), expectedVersion);
        QCOMPARE(userRows(db), before);
        QVERIFY(QFile::exists(schemaBackupPath(folder.databasePath(), 0)));
        const QVariant notes = scalar(db, QStringLiteral("select count(*) from sqlite_master where name = 'NOTIZ'"));
        QCOMPARE(notes.toInt(), upgraded ? 1 : 0);
        if (upgraded)
            QCOMPARE(scalar(db, QStringLiteral("select N_TEXT || N_AUTOR from NOTIZ")).toString(), QStringLiteral("ax"));
        // No transaction is left open.
        execOrThrow(db, QStringLiteral("BEGIN"));
        execOrThrow(db, QStringLiteral("ROLLBACK"));
    }

    // Up to version 1, FM and the class views picked every value of a log by a sub-select of its own;
    // the upgrade gives them the joined form of the delivered database, with the same rows. Without
    // classes there are no class views, and the upgrade makes none.
    void upgradeJoinsTheViews_data()
    {
        QTest::addColumn<bool>("withClasses");
        QTest::addColumn<bool>("duplicateName");
        QTest::newRow("class views") << true << false;
        QTest::newRow("no class") << false << false;
        // A class added through the SQL console whose name another class has: the views could not be
        // made from the classes, so the old ones stay.
        QTest::newRow("classes that make no views") << true << true;
    }

    void upgradeJoinsTheViews()
    {
        QFETCH(bool, withClasses);
        QFETCH(bool, duplicateName);
        TestProgramFolder folder;
        ScriptedInteraction answers;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QSqlDatabase db = dm->database();
        const QString deliveredFm = viewText(db, QStringLiteral("FM"));
        const QString deliveredLogView = viewText(db, QStringLiteral("xFP_HA_Q"));
        QVERIFY(deliveredFm.contains(QStringLiteral("left join NODEDATA")));
        const qlonglong run = addRun(db);
        const qlonglong truckload = addTruckloadRow(db, run, addFileRow(db, run));
        for (const double diameter : {12.0, 14.99, 31.5, 70.0}) {
            const qlonglong log = addLog(db, truckload, QStringLiteral("FI"), QStringLiteral("B"), diameter, diameter / 100);
            addValue(db, log, QStringLiteral("Q_REG_ID"), QStringLiteral("B"));
            addValue(db, log, QStringLiteral("LAENGE_GES"), QStringLiteral("410"), 410);
        }
        if (!withClasses) {
            execOrThrow(db, QStringLiteral("delete from STAERKEKLASSE"));
            QVERIFY(RebuildViews(db));
        }
        // Back to the database of version 1.
        execOrThrow(db, QStringLiteral("drop view FM"));
        execOrThrow(db, subSelectFm(QStringLiteral("FM")));
        if (withClasses) {
            const QList<DiameterClass> classes = loadDiameterClasses(db);
            DropView(db, QStringLiteral("xFPQUAL"));
            DropView(db, QStringLiteral("xFP_HA_Q"));
            execOrThrow(db, subSelectLogView(QStringLiteral("xFP_HA_Q"), classes));
            execOrThrow(db, subSelectQualityView(QStringLiteral("xFPQUAL"), QStringLiteral("xFP_HA_Q"), classes));
        }
        if (duplicateName) {
            execOrThrow(db, QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) "
                                           "select upper(STK_NAME), 200, 300 from STAERKEKLASSE where STK_VON=10"));
        }
        const QString oldLogView = viewText(db, QStringLiteral("xFP_HA_Q"));
        execOrThrow(db, QStringLiteral("PRAGMA user_version = 1"));
        const QString fmRows = QStringLiteral("select * from FM order by N_ID");
        const QString qualityRows = withClasses ? QStringLiteral("select * from xFPQUAL")
                                                : QStringLiteral("select name from sqlite_master where name like 'xFP%'");
        const QStringList fmBefore = rowTexts(db, fmRows);
        const QStringList qualityBefore = rowTexts(db, qualityRows);
        QCOMPARE(fmBefore.size(), 4);
        QCOMPARE(qualityBefore.size(), withClasses ? 1 : 0);
        db = QSqlDatabase();
        folder.closeDataModule();

        dm = folder.openDataModule();
        QVERIFY(dm);
        db = dm->database();
        QCOMPARE(schemaVersionOf(db), kSchemaVersion);
        QVERIFY(answers.errors.isEmpty());
        QCOMPARE(viewText(db, QStringLiteral("FM")), deliveredFm);
        QCOMPARE(viewText(db, QStringLiteral("xFP_HA_Q")), duplicateName ? oldLogView : withClasses ? deliveredLogView : QString());
        QCOMPARE(rowTexts(db, fmRows), fmBefore);
        QCOMPARE(rowTexts(db, qualityRows), qualityBefore);
    }

    void newerDatabaseOpensOnlyForReading()
    {
        TestProgramFolder folder;
        setFileVersion(folder.databasePath(), kSchemaVersion + 1);
        const QByteArray before = [&] {
            QFile f(folder.databasePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ScriptedInteraction answers;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(answers.informations.size(), 1);
        QVERIFY(answers.informations.first().contains(QStringLiteral("nur zum Lesen")));
        QVERIFY(isReadOnly(*dm));
        QVERIFY(DatabaseReadOnly());
        QVERIFY(!dm->CountryCodeList.isEmpty());
        QVERIFY_THROWS_EXCEPTION(SqlError, execOrThrow(dm->database(), QStringLiteral(
                                                "insert into WZXFILE (FF_FILENAME, FF_TYP) values ('x', 0)")));
        folder.closeDataModule();
        QFile f(folder.databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(!QFile::exists(schemaBackupPath(folder.databasePath(), kSchemaVersion + 1)));
    }
};

QTEST_GUILESS_MAIN(TestSchemaVersion)
#include "tst_schema_version.moc"
