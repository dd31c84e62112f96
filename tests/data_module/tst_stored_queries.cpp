// SPDX-License-Identifier: GPL-3.0-or-later
// The stored queries of the delivered database: their columns and what they compute from log nodes.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data_module/ImportRows.h"
#include "support/TestProgramFolder.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

QStringList columnsOf(const QSqlDatabase &db, const QString &view)
{
    SqlRows q = execOrThrow(db, QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(view));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

class TestStoredQueries : public QObject
{
    Q_OBJECT
private slots:
    void columnsInTheirOrder()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        // The whole list is compared, so a column added, dropped or moved in FPLIST1 fails the
        // test.
        QCOMPARE(columnsOf(db, "FPLIST1"),
                 QStringList({"N_FF_ID", "STNR", "COLINDEXHOLZART", "COLINDEXQ", "QGER", "QFAKT", "COLINDEXL", "LGER",
                              "MDXGEM", "MDYGEM", "MDGER", "ZDXGEM", "ZDYGEM", "ZDGER", "COLINDEXKUB", "COLINDEXABHOLZ",
                              "KRUE", "ABWERT_KZ_ABHOLZ", "ABWERT_KZ_DIM", "ABWERT_KZ_KRUEMM_E", "ABSCH_LAENGE",
                              "ABSCH_MD", "ABSCH_ZD", "ABWERT_KZ_SPLITTER", "MESSSTELLE_ID", "HA_EAN_CODE",
                              "LAENGE_GEM_VK", "MD_GER_OR_VOL", "ZD_GER_OR", "RI_VER_KZ", "RI_AZ_MD", "RI_AZ_ZD",
                              "PFEILH_WERT"}));
        QCOMPARE(columnsOf(db, "FPHOLZART"), QStringList({"N_FF_ID", "COLINDEXHOLZART"}));
        const QStringList fm = columnsOf(db, "FM");
        // Only the first seven columns of FM are fixed in order; the key columns below are only
        // required to be present somewhere.
        QCOMPARE(fm.mid(0, 7), QStringList({"HOLZART", "Q", "STKLASSE", "STK_NAME", "FM", "LANGE", "WL_NAME"}));
        for (const QString column : {"FC_ID", "FF_ID", "FF_FUHRNUMMER", "FF_TYP", "N_ID", "N_NAME"})
            QVERIFY2(fm.contains(column), qPrintable(column));
    }

    void logListSortsByLogNumber()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        const qlonglong run = addRun(db);
        const qlonglong truckload = addTruckloadRow(db, run, addFileRow(db, run));
        // The logs are added out of order, so the result must come from the view's sorting, not
        // from insertion order.
        for (int number : {10, 2, 1}) {
            const qlonglong node = addLog(db, truckload, "FI", "B", 25, 0.5);
            // The number is stored as text and as a number; sorting by the number gives 1, 2, 10,
            // whereas a text sort would give 1, 10, 2.
            addValue(db, node, "STK_ID", QString::number(number), number);
            addValue(db, node, "ABWERT_KZ_DIM", "0");
        }
        // A summary node that is not a log; the three numbers compared below show it gives no row
        // in the log list.
        addValue(db, addNode(db, truckload, "SUPRO"), "SUM_STAEMME", "3", 3);
        // Column 2 of FPLIST1 is STNR, so this orders by log number.
        SqlRows q = execOrThrow(db, "select * from FPLIST1 where N_FF_ID=:F order by 2", {{"F", truckload}});
        QList<double> numbers;
        while (q.next()) {
            numbers << q.value("STNR").toDouble();
            // The volume passed to addLog comes back as COLINDEXKUB.
            QCOMPARE(q.value("COLINDEXKUB").toDouble(), 0.5);
            QCOMPARE(q.value("ABWERT_KZ_DIM").toString(), QStringLiteral("0"));
        }
        QCOMPARE(numbers, QList<double>({1, 2, 10}));
    }

    // Diameter class and mill length of a log, both bounds inclusive; the mill length by species.
    void classAndMillLengthOfALog_data()
    {
        QTest::addColumn<QString>("species");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("length");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("millLength");
        QTest::newRow("lower bounds") << "FI" << 10.0 << 400.0 << "1a" << "4,0 m";
        // Both bounds are inclusive: 14.99 is still in class 1a and 449 still gives 4,0 m, while
        // 15.0 and 450 move on to 1b and 4,5 m.
        QTest::newRow("upper bounds") << "FI" << 14.99 << 449.0 << "1a" << "4,0 m";
        QTest::newRow("next class and length") << "FI" << 15.0 << 450.0 << "1b" << "4,5 m";
        // The species is matched without regard to case, yet HOLZART returns it as stored, here
        // "fi".
        QTest::newRow("species in lower case") << "fi" << 15.0 << 450.0 << "1b" << "4,5 m";
        // A species without mill lengths still gets a class but an empty mill length.
        QTest::newRow("species without mill lengths") << "XA" << 30.0 << 400.0 << "3a" << "";
        // 14.995 lies between 14.99 and 15.0, so it falls in no class and STK_NAME is empty, while
        // the mill length is still found.
        QTest::newRow("in no class") << "BU" << 14.995 << 250.0 << "" << "2,5 m";
    }
    void classAndMillLengthOfALog()
    {
        QFETCH(QString, species);
        QFETCH(double, diameter);
        QFETCH(double, length);
        QFETCH(QString, className);
        QFETCH(QString, millLength);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        const qlonglong run = addRun(db);
        const qlonglong truckload = addTruckloadRow(db, run, addFileRow(db, run));
        const qlonglong node = addLog(db, truckload, species, "B", diameter, 0.75);
        addValue(db, node, "Q_REG_ID", "C");
        addValue(db, node, "LAENGE_GES", QString::number(length), length);
        SqlRows q = execOrThrow(db, "select * from FM where FF_ID=:F", {{"F", truckload}});
        QVERIFY(q.next());
        QCOMPARE(q.value("HOLZART").toString(), species);
        QCOMPARE(q.value("Q").toString(), QStringLiteral("C"));
        QCOMPARE(q.value("STK_NAME").toString(), className);
        QCOMPARE(q.value("WL_NAME").toString(), millLength);
        // FM is the volume given to addLog, 0.75, taken over unchanged.
        QCOMPARE(q.value("FM").toDouble(), 0.75);
        QCOMPARE(q.value("N_ID").toLongLong(), node);
        // One log gives exactly one row in FM.
        QVERIFY(!q.next());
    }

    // The species list of a truckload finds its rows in the quality view.
    void speciesListMatchesTheQualityView()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        const qlonglong run = addRun(db);
        const qlonglong truckload = addTruckloadRow(db, run, addFileRow(db, run));
        addLog(db, truckload, "FI", "A", 20, 1);
        addLog(db, truckload, "FI", "B", 30, 1);
        // FI appears on two logs but is listed once, so FPHOLZART yields each species of the
        // truckload once, sorted by name.
        addLog(db, truckload, "KI", "A", 40, 2);
        SqlRows species = execOrThrow(db, "select * from FPHOLZART where N_FF_ID=:F order by 2", {{"F", truckload}});
        QStringList found;
        while (species.next()) {
            const QString name = species.value("COLINDEXHOLZART").toString();
            found << name;
            // Each listed species must have at least one row for the same truckload in xFPQUAL, so
            // the two views agree on species.
            QVERIFY(scalar(db, "select count(1) from xFPQUAL where FF_ID=:F and HOLZART=:H",
                           {{"F", truckload}, {"H", name}}).toInt() > 0);
        }
        QCOMPARE(found, QStringList({"FI", "KI"}));
    }
};

QTEST_GUILESS_MAIN(TestStoredQueries)
#include "tst_stored_queries.moc"
