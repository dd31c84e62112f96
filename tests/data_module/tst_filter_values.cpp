// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the filter boxes and dates as numbers.
#include "data/DateNumber.h"
#include "data/FilterComboValues.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data_module/ImportRows.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

using namespace wzx;
using namespace wzx::test;

// Checks the date-to-number conversion and the distinct values offered for a filter column, and
// that a column name which is not one of the table's columns is refused.
class TestFilterValues : public QObject
{
    Q_OBJECT
private slots:
    void dateToNumber_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("number");
        // Each number is year·10000 + month·100 + day, so 15 March 2007 gives 2007·10000 + 3·100 +
        // 15 = 20070315.
        QTest::newRow("mid-month") << QDate(2007, 3, 15) << 20070315;
        QTest::newRow("new year") << QDate(2008, 1, 1) << 20080101;
        QTest::newRow("leap day") << QDate(2024, 2, 29) << 20240229;
        QTest::newRow("year end") << QDate(1999, 12, 31) << 19991231;
    }
    void dateToNumber()
    {
        QFETCH(QDate, date);
        QFETCH(int, number);
        QCOMPARE(DateToNumber(date), number);
    }

    void customersOfTruckloadsOnceSorted()
    {
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        const qlonglong run = addRun(db);
        const qlonglong file = addFileRow(db, run);
        // The file row carries a name of its own that must not be listed.
        execOrThrow(db, QStringLiteral("update WZXFILE set FF_SAEGEWERK='Dateizeile' where FF_ID=:F"), {{"F", file}});
        // One name repeats exactly and another repeats only in case, so the four truckload rows
        // carry just two distinct names.
        for (const QString &customer : QStringList{"Sägewerk Zeller", "Holz AG", "Sägewerk Zeller", "holz ag"})
            addTruckloadRow(db, run, file, customer);
        addTruckloadRow(db, run, file);   // no customer: an empty item
        // Names compare without regard to case, as the filters do.
        QCOMPARE(FilterComboValues(db, "FF_SAEGEWERK"), QStringList({"", "Holz AG", "Sägewerk Zeller"}));
        // The column name itself is matched without regard to case as well.
        QCOMPARE(FilterComboValues(db, "ff_saegewerk").size(), 3);
    }

    void onlyColumnsOfTheTable_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("unknown") << "FF_NOSUCH";
        // Text that would add statements or an expression must be refused with SqlError instead of
        // being run.
        QTest::newRow("statement text") << "FF_ID from WZXFILE; delete from LAND; --";
        QTest::newRow("expression") << "1) from LAND --";
        QTest::newRow("empty") << "";
    }
    void onlyColumnsOfTheTable()
    {
        QFETCH(QString, column);
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QVERIFY_THROWS_EXCEPTION(SqlError, FilterComboValues(dm->database(), column));
        // LAND still holding its 249 rows shows that nothing of the refused text was executed.
        QCOMPARE(rowCount(dm->database(), "LAND"), 249);
    }
};

QTEST_GUILESS_MAIN(TestFilterValues)
#include "tst_filter_values.moc"
