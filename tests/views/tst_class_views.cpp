// SPDX-License-Identifier: GPL-3.0-or-later
// The diameter-class views: their sums on hand-made logs, the rebuild and the query texts over them.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data_module/ImportRows.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"
#include "data/ClassViews.h"
#include "views/ClassQueries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// One measured log as addLog takes it: the diameter picks the classes it falls into, and the
// volume is what the fm_ columns and Summe_fm add up.
struct Log
{
    QString species;
    QString quality;
    double diameter;
    double volume;
};

// One import run, one file row and one truckload row holding the given logs; returns the truckload's FF_ID.
qlonglong addTruckload(const QSqlDatabase &db, const QList<Log> &logs)
{
    // Each call adds its own run and file row, so logs of separate calls never share a truckload.
    const qlonglong run = addRun(db);
    const qlonglong truckload = addTruckloadRow(db, run, addFileRow(db, run));
    for (const Log &log : logs)
        addLog(db, truckload, log.species, log.quality, log.diameter, log.volume);
    return truckload;
}

// Replaces the whole class table, so delivered classes never mix with the test's own; the views
// only follow after a RebuildViews call.
void setClasses(const QSqlDatabase &db, const QList<DiameterClass> &classes)
{
    execOrThrow(db, QStringLiteral("delete from STAERKEKLASSE"));
    for (const DiameterClass &c : classes) {
        execOrThrow(db, QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values (:N, :V, :B)"),
                    {{"N", c.name}, {"V", c.from}, {"B", c.to}});
    }
}

// Only views whose names start with x, sorted by name: "xFPQUAL" comes before "xFP_HA_Q" because
// 'Q' sorts before '_'.
QStringList viewNames(const QSqlDatabase &db)
{
    SqlRows q = execOrThrow(db, QStringLiteral("select name from sqlite_master where type='view' and name like 'x%' order by name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The one row of xFPQUAL for a quality of a truckload, as column name -> value.
QVariantMap qualityRow(const QSqlDatabase &db, qlonglong truckload, const QString &quality)
{
    SqlRows q = execOrThrow(db, QStringLiteral("select * from xFPQUAL where FF_ID=:F and Q=:Q"),
                              {{"F", truckload}, {"Q", quality}});
    QVariantMap row;
    // With no matching row the map stays empty, so value() gives an invalid QVariant that reads as
    // 0.
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    }
    return row;
}

} // namespace

class TestClassViews : public QObject
{
    Q_OBJECT
private slots:
    // Checks the column layout of the delivered database's xFPQUAL: four leading columns, a volume
    // and count pair per class, then two totals, so with five classes 4 + 10 + 2 = 16 columns.
    void deliveredDatabaseHasViewsOfItsClasses()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QCOMPARE(viewNames(dm->database()), QStringList({"xFPQUAL", "xFP_HA_Q"}));
        // FF_ID -1 matches no row; only the record's field names are used.
        SqlRows q = execOrThrow(dm->database(), QStringLiteral("select * from xFPQUAL where FF_ID=-1"));
        const QList<DiameterClass> classes = loadDiameterClasses(dm->database());
        QVERIFY(classes.size() >= 5);
        QCOMPARE(q.record().count(), 4 + 2 * classes.size() + 2);
        // Counted from 0, class n has its volume in column 2n+2 and its count in 2n+3.
        for (int n = 1; n <= classes.size(); ++n) {
            QCOMPARE(q.record().fieldName(2 * n + 2), QStringLiteral("fm_") + classes[n - 1].name);
            QCOMPARE(q.record().fieldName(2 * n + 3), QStringLiteral("Stk_") + classes[n - 1].name);
        }
    }

    void classSumsWithInclusiveBounds_data()
    {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("fm1a");
        QTest::addColumn<double>("fm1b");
        QTest::addColumn<int>("count1a");
        QTest::addColumn<int>("count1b");
        // 19.99 counts as part of 1a and 20 as part of 1b, so both bounds are inclusive. 19.995
        // falls into the gap between the classes and is counted in neither.
        QTest::newRow("lower bound of 1a") << 10.0 << 0.5 << 0.0 << 1 << 0;
        QTest::newRow("upper bound of 1a") << 19.99 << 0.5 << 0.0 << 1 << 0;
        QTest::newRow("lower bound of 1b") << 20.0 << 0.0 << 0.5 << 0 << 1;
        QTest::newRow("between the classes") << 19.995 << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("below every class") << 9.0 << 0.0 << 0.0 << 0 << 0;
    }
    void classSumsWithInclusiveBounds()
    {
        QFETCH(double, diameter);
        QFETCH(double, fm1a);
        QFETCH(double, fm1b);
        QFETCH(int, count1a);
        QFETCH(int, count1b);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        // The classes are inserted in reverse order; columns are looked up by name, so the order
        // does not matter here.
        setClasses(db, {{"1b", 20, 29.99}, {"1a", 10, 19.99}});
        QVERIFY(RebuildViews(db));
        // A second log of 1b keeps the class sums apart from the totals.
        const qlonglong t = addTruckload(db, {{"FI", "B", diameter, 0.5}, {"FI", "B", 25, 0.25}});
        const QVariantMap row = qualityRow(db, t, "B");
        QCOMPARE(row.value("HOLZART").toString(), QStringLiteral("FI"));
        QCOMPARE(row.value("fm_1a").toDouble(), fm1a);
        // The second log at 25 always lands in 1b. Summe_fm stays 0.75 even when the first log is
        // in no class: for 19.995 both class columns give only the second log, but the totals
        // still count two logs.
        QCOMPARE(row.value("fm_1b").toDouble(), fm1b + 0.25);
        QCOMPARE(row.value("Stk_1a").toInt(), count1a);
        QCOMPARE(row.value("Stk_1b").toInt(), count1b + 1);
        QCOMPARE(row.value("Summe_fm").toDouble(), 0.75);
        QCOMPARE(row.value("Summe_Stk").toInt(), 2);
    }

    void overlappingClassesCountTwiceButTotalsOnce()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        // A log at 25 lies in both [10,30] and [20,40], so fm_A and fm_B each get 1.5, while the
        // totals count it once.
        setClasses(db, {{"A", 10, 30}, {"B", 20, 40}});
        QVERIFY(RebuildViews(db));
        const qlonglong t = addTruckload(db, {{"BU", "A", 25, 1.5}});
        const QVariantMap row = qualityRow(db, t, "A");
        QCOMPARE(row.value("fm_A").toDouble(), 1.5);
        QCOMPARE(row.value("fm_B").toDouble(), 1.5);
        QCOMPARE(row.value("Summe_fm").toDouble(), 1.5);
        QCOMPARE(row.value("Summe_Stk").toInt(), 1);
    }

    void rejectedOrEmptyClassSets_data()
    {
        QTest::addColumn<QList<DiameterClass>>("classes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("views");
        // An empty class set is accepted and leaves no x views. Two names equal apart from case
        // are rejected like exact duplicates; they would give column names that SQLite treats as
        // the same.
        QTest::newRow("no class") << QList<DiameterClass>{} << true << QStringList{};
        QTest::newRow("same name twice") << QList<DiameterClass>{{"1a", 10, 20}, {"1a", 20, 30}} << false << QStringList{};
        QTest::newRow("names differing in case") << QList<DiameterClass>{{"a", 10, 20}, {"A", 20, 30}} << false
                                                 << QStringList{};
        QTest::newRow("one class") << QList<DiameterClass>{{"1a", 10, 20}} << true
                                   << QStringList{"xFPQUAL", "xFP_HA_Q"};
    }
    void rejectedOrEmptyClassSets()
    {
        QFETCH(QList<DiameterClass>, classes);
        QFETCH(bool, accepted);
        QFETCH(QStringList, views);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        // Collects the error texts shown to the user; a rejected set must give exactly one
        // message, an accepted one none.
        ScriptedInteraction ui;
        setClasses(dm->database(), classes);
        QCOMPARE(RebuildViews(dm->database()), accepted);
        // A rejected set also leaves no views, so the delivered views do not survive a failed
        // rebuild.
        QCOMPARE(viewNames(dm->database()), views);
        QCOMPARE(ui.errors, accepted ? QStringList{} : QStringList{"Fehler bei der Definierung"});
    }

    // A class name is a column name and nothing more, whatever it holds.
    void classNameCannotChangeTheStatement()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        // The embedded quote is doubled and the whole name is wrapped in double quotes: a"b
        // becomes "a""b".
        QCOMPARE(quotedIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        const QString name = QStringLiteral("a) as select 1; drop table LAND; --");
        setClasses(db, {{name, 0, 100}});
        QVERIFY(RebuildViews(db));
        const qlonglong t = addTruckload(db, {{"FI", "C", 30, 2}});
        QCOMPARE(qualityRow(db, t, "C").value("fm_" + name).toDouble(), 2.0);
        QVERIFY(scalar(db, QStringLiteral("select count(1) from LAND")).toInt() > 0);
        // The query builders quote it as well.
        QSqlQuery sums(db);
        // A successful prepare shows that the sum query text still parses with this name in it.
        QVERIFY(sums.prepare(BuildSumQuery(db).lines.join('\n')));
    }

    void boundsAreWrittenWithADecimalPoint()
    {
        // Under a German default locale a plain number conversion would write 12,5; classBoundText
        // must keep the point, and whole numbers get no decimals.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(classBoundText(12.5), QStringLiteral("12.5"));
        QCOMPARE(classBoundText(20), QStringLiteral("20"));
        QCOMPARE(classBoundText(19.99), QStringLiteral("19.99"));
        // Restores the C locale so the statement below and later cases are not run under German
        // formatting.
        QLocale::setDefault(QLocale::c());
        const QStringList lines = xFP_HA_QStatement({{"1a", 12.5, 20}});
        QVERIFY(lines.join('\n').contains(QStringLiteral("between 12.5 and 20)")));
    }

    void qualityAndSumQueriesOverTheViews()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        setClasses(db, {{"1a", 10, 19.99}, {"1b", 20, 29.99}, {"2a", 30, 39.99}});
        QVERIFY(RebuildViews(db));
        // Filtering on FI leaves 0.25 at 15 (1a), 0.5 at 25 (1b) and 0.25 at 35 (2a); the KI log
        // of 4 is left out.
        const qlonglong t = addTruckload(db, {{"FI", "A", 15, 0.25}, {"FI", "B", 25, 0.5}, {"FI", "B", 35, 0.25},
                                              {"KI", "A", 15, 4}});

        QSqlQuery qual(db);
        QVERIFY(qual.prepare(BuildQualQuery(db).join('\n')));
        // The quality query uses the truckload and species twice under separate names, so both
        // copies must be bound.
        qual.bindValue(":N_FF_ID", t);
        qual.bindValue(":N_FF_ID2", t);
        qual.bindValue(":COLINDEXHOLZART", "FI");
        qual.bindValue(":COLINDEXHOLZART2", "FI");
        QVERIFY(qual.exec());
        QStringList columns;
        for (int i = 0; i < qual.record().count(); ++i)
            columns << qual.record().fieldName(i);
        // The fixed leading columns come first, then each class's volume and count pair in class
        // order.
        QCOMPARE(columns, QStringList({"COLINDEXID", "Q", "FF_ID", "HOLZART", "Summe_fm", "Summe_Stk",
                                       "COLINDEXProzent", "fm_1a", "Stk_1a", "fm_1b", "Stk_1b", "fm_2a", "Stk_2a"}));
        double percent = 0;
        int rows = 0;
        while (qual.next()) {
            ++rows;
            percent += qual.value("COLINDEXProzent").toDouble();
        }
        // There are two qualities for FI, A and B. Their shares are 0.25 of 1.0 (25%) and 0.75 of
        // 1.0 (75%), which add up to 100.
        QCOMPARE(rows, 2);
        QCOMPARE(percent, 100.0);

        const SumQueryText sum = BuildSumQuery(db);
        QCOMPARE(sum.columns, QStringList({"fm_1a", "Stk_1a", "fm_1b", "Stk_1b", "fm_2a", "Stk_2a", "Summe_fm", "Summe_Stk"}));
        QSqlQuery totals(db);
        QVERIFY(totals.prepare(sum.lines.join('\n')));
        totals.bindValue(":N_FF_ID", t);
        totals.bindValue(":COLINDEXHOLZART", "FI");
        QVERIFY(totals.exec());
        QVERIFY(totals.next());
        QCOMPARE(totals.value("fm_1b").toDouble(), 0.5);
        // Only the FI log at 15 is in 1a, and Summe_Stk counts the three FI logs.
        QCOMPARE(totals.value("Stk_1a").toInt(), 1);
        QCOMPARE(totals.value("Summe_fm").toDouble(), 1.0);
        QCOMPARE(totals.value("Summe_Stk").toInt(), 3);
    }

    void buildersFailWithoutTheViews()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        setClasses(dm->database(), {});
        // With no classes the rebuild succeeds but leaves no views, so both builders must throw
        // SqlError instead of returning text.
        QVERIFY(RebuildViews(dm->database()));
        QVERIFY_THROWS_EXCEPTION(SqlError, BuildQualQuery(dm->database()));
        QVERIFY_THROWS_EXCEPTION(SqlError, BuildSumQuery(dm->database()));
    }
};

// The guiless main runs the cases under a QCoreApplication.
QTEST_GUILESS_MAIN(TestClassViews)
#include "tst_class_views.moc"
