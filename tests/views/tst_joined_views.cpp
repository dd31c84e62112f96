// SPDX-License-Identifier: GPL-3.0-or-later
// The class views and the stored query FM find a log's values by joins. Here they are compared with
// the sub-select form they replace (written out below as the reference) on the same imported data:
// every column with its declared type, every row and value in the same order.
#include "data/ClassViews.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data_module/ImportRows.h"
#include "import/SampleDocument.h"
#include "printouts/ImportedTruckloads.h"
#include "support/TestProgramFolder.h"
#include "views/SubSelectViews.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// Sample logs have mid diameters 18.0 to 47.5 in steps of 0.5 and lengths 30 to 59. The classes put
// logs on both bounds of a class, overlap, leave gaps and logs above every class, and one class is empty.
const QList<DiameterClass> kClasses = {
    {"a", 18, 20}, {"b", 20.5, 25}, {"c", 24, 26}, {"d", 30.25, 35.75}, {"leer", 100, 120}};

// Gives one "name type" text per column, in column order, joined with ", ", so a view with columns
// FF_ID integer and DM real yields "FF_ID integer, DM real". Declared types are compared as well
// as names.
QString columnsOf(const QSqlDatabase &db, const QString &view)
{
    // The view name is put into the SQL text with arg() rather than bound; only the fixed names of
    // this test pass through here.
    SqlRows q = execOrThrow(db, QStringLiteral("select name || ' ' || type from pragma_table_info('%1') order by cid").arg(view));
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    return columns.join(QStringLiteral(", "));
}

// Every row of a statement, each value with its type.
QList<QVariantList> rowsOf(const QSqlDatabase &db, const QString &sql)
{
    // Values are read with the types the driver reports for them, so describe() can tell a number
    // from a text.
    QSqlQuery q(db);
    // Rows are read once, front to back, so a forward-only cursor is enough.
    q.setForwardOnly(true);
    // A failing statement is only logged and yields no rows; sameRowsInSameOrder then fails on
    // minimumRows or on the row count.
    if (!q.exec(sql))
        qWarning("%s: %s", qUtf8Printable(sql), qUtf8Printable(q.lastError().text()));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        // The column count comes from the current record, so the same code serves `select *` and
        // the narrower statements.
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// Writes a row as "type:value" words, e.g. a double 0.5 becomes "double:0.5" and a text "0.5"
// becomes "QString:0.5", so the two compare unequal; a null is "null" whatever its type.
QString describe(const QVariantList &row)
{
    QStringList values;
    for (const QVariant &v : row)
        values << (v.isNull() ? QStringLiteral("null") : QStringLiteral("%1:%2").arg(v.typeName(), v.toString()));
    return values.join(QLatin1Char(' '));
}

// Writes one generated document to path; truckload numbers start at first and get the prefix "S"
// for sawmill documents and "I" otherwise.
void writeSample(const QString &path, FormatFamily family, int truckloads, int records, int first)
{
    SampleOptions o;
    o.truckloadPrefix = family == FormatFamily::Sawmill ? QStringLiteral("S") : QStringLiteral("I");
    o.family = family;
    o.truckloads = truckloads;
    o.records = records;
    o.firstTruckload = first;
    // The document carries the bare file name of the path, not the folder.
    o.fileName = QFileInfo(path).fileName();
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(makeSampleDocument(o));
}

} // namespace

// Imports sample documents plus one hand-built truckload into a test program folder, then compares
// xFP_HA_Q, xFPQUAL and FM with the ref* views built from the sub-select definitions.
class TestJoinedViews : public QObject
{
    Q_OBJECT

    TestProgramFolder m_folder;
    // Holds the generated sample documents for the import.
    QTemporaryDir m_documents;
    QSqlDatabase m_db;
    // FF_ID of every truckload row in ascending order; its first and last entries replace :FIRST
    // and :LAST in the statements.
    QList<qint64> m_truckloads;

private slots:
    // Classes and mill lengths must be in place before RebuildViews and before the reference views
    // are created, since both are built from them; the reference views are created last, over the
    // full data.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        TMainDataModule *dm = m_folder.openDataModule();
        QVERIFY(dm);
        m_db = dm->database();
        // Clears the stored classes so only kClasses exist and the per-class columns of both view
        // forms match.
        execOrThrow(m_db, QStringLiteral("delete from STAERKEKLASSE"));
        for (const DiameterClass &c : kClasses) {
            execOrThrow(m_db, QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values (:N, :V, :B)"),
                        {{"N", c.name}, {"V", c.from}, {"B", c.to}});
        }
        // Mill lengths: two of one species overlap, one species has none.
        execOrThrow(m_db, QStringLiteral("delete from WERKSLAENGE"));
        // For FI, 'kurz' (30–39) and 'mitte' (35–45) overlap on 35–39, and 'mitte' and 'lang'
        // (40–59) overlap on 40–45; TA has a single length; no other species has one.
        execOrThrow(m_db, QStringLiteral("insert into WERKSLAENGE (WL_NAME, WL_HOLZART, WL_VON, WL_BIS) values "
                                         "('kurz', 'FI', 30, 39), ('lang', 'FI', 40, 59), ('mitte', 'FI', 35, 45), "
                                         "('alle', 'TA', 30, 59)"));
        // The joined views are rebuilt from the classes just stored.
        QVERIFY(RebuildViews(m_db));

        const QString saw1 = m_documents.filePath(QStringLiteral("saege_a.xml"));
        const QString saw2 = m_documents.filePath(QStringLiteral("saege_b.xml"));
        const QString ind = m_documents.filePath(QStringLiteral("ind.xml"));
        // 3 sawmill truckloads here plus 2 in saw2 and 2 industrial ones give the 5 + 2 checked
        // below.
        writeSample(saw1, FormatFamily::Sawmill, 3, 40, 1);
        writeSample(saw2, FormatFamily::Sawmill, 2, 70, 10);
        writeSample(ind, FormatFamily::IndustrialWood, 2, 5, 1);
        QStringList errors;
        // Two import runs: saw1 with the industrial document, then saw2 alone.
        QVERIFY2(importDocuments(*dm, {saw1, ind}, &errors), qPrintable(errors.join('\n')));
        QVERIFY2(importDocuments(*dm, {saw2}, &errors), qPrintable(errors.join('\n')));

        // A truckload with irregular logs (between classes, values missing or marked, an unknown species) and
        // qualities the sample documents do not give a species.
        const qlonglong run = addRun(m_db);
        // A file row and a truckload row in the same run, outside any document import.
        const qlonglong truckload = addTruckloadRow(m_db, run, addFileRow(m_db, run));
        // 20.25 lies above class a (to 20) and below class b (from 20.5); dataHoldsTheEdgeCases
        // expects exactly one such log.
        addLog(m_db, truckload, "FI", "A", 20.25, 0.5);   // between two classes
        addLog(m_db, truckload, "FI", "B", 22, 0.4);
        addLog(m_db, truckload, "FI", "C", 25, 0.6);
        addLog(m_db, truckload, "TA", "A", 18, 0.2);
        // "ZZ" is a species without any mill length.
        addLog(m_db, truckload, "ZZ", "B", 24, 0.7);
        // A log with species, quality and volume but no diameter value.
        const qlonglong noDiameter = addNode(m_db, truckload, "ESTPRO");
        addValue(m_db, noDiameter, "HA_ID", "TA");
        addValue(m_db, noDiameter, "Q_FAKT_ID", "C");
        addValue(m_db, noDiameter, "FM_VOL_OR", "0.3", 0.3);
        // A log whose diameter is the mark "NV" and whose volume is the mark "KA", with no numeric
        // value for either.
        const qlonglong marked = addNode(m_db, truckload, "ESTPRO");
        addValue(m_db, marked, "HA_ID", "FI");
        addValue(m_db, marked, "MD_GER_OR_VOL", "NV");
        addValue(m_db, marked, "FM_VOL_OR", "KA");
        addValue(m_db, marked, "LAENGE_GES", "36", 36);
        // Together with the two nodes above this gives at least three logs with no DM, as checked
        // in dataHoldsTheEdgeCases.
        addNode(m_db, truckload, "ESTPRO");   // a log node without any value

        m_truckloads.clear();
        // Truckload rows point to their file row through FF_FF_ID; file rows point to themselves
        // and are left out here.
        SqlRows q = execOrThrow(m_db, QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID order by FF_ID"));
        while (q.next())
            m_truckloads << q.value(0).toLongLong();
        // 3 + 2 sawmill truckloads, 2 industrial ones and the hand-built one.
        QCOMPARE(m_truckloads.size(), 5 + 2 + 1);

        // refFPQUAL is built on refFP_HA_Q, so the log view has to exist first.
        execOrThrow(m_db, subSelectLogView(QStringLiteral("refFP_HA_Q"), kClasses));
        execOrThrow(m_db, subSelectQualityView(QStringLiteral("refFPQUAL"), QStringLiteral("refFP_HA_Q"), kClasses));
        execOrThrow(m_db, subSelectFm(QStringLiteral("refFM")));
    }

    void sameColumns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("xFP_HA_Q") << "xFP_HA_Q";
        QTest::newRow("xFPQUAL") << "xFPQUAL";
        QTest::newRow("FM") << "FM";
    }

    void sameColumns()
    {
        QFETCH(QString, view);
        const QString columns = columnsOf(m_db, view);
        // Guards against two missing views, both with no columns, comparing equal.
        QVERIFY(!columns.isEmpty());
        // The reference name is "ref" plus the view name without a leading x: xFP_HA_Q gives
        // refFP_HA_Q and FM gives refFM.
        QCOMPARE(columns, columnsOf(m_db, QStringLiteral("ref") + view.mid(view.startsWith('x') ? 1 : 0)));
    }

    // Each statement runs over the view and over its reference ("%1"); the rows must be the same, in order.
    void sameRowsInSameOrder_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("minimumRows");
        // Each minimum makes sure the comparison is not made over too few rows to mean anything.
        QTest::newRow("logs") << "xFP_HA_Q" << "select * from %1" << 260;
        QTest::newRow("logs of one truckload") << "xFP_HA_Q" << "select * from %1 where FF_ID=:LAST" << 5;
        // "xb" and "xc" are the columns of classes b and c.
        QTest::newRow("logs of a class") << "xFP_HA_Q" << "select N_ID, \"xb\", \"xc\" from %1 where \"xb\" is not null" << 20;
        QTest::newRow("quality rows") << "xFPQUAL" << "select * from %1" << 20;
        QTest::newRow("quality rows ordered") << "xFPQUAL" << "select * from %1 order by FF_ID, HOLZART, Q" << 20;
        QTest::newRow("quality tab") << "xFPQUAL" << "select * from %1 where FF_ID=:LAST and HOLZART='FI'" << 4;
        // Sums over one class column each of a and c, over the empty class and over the totals,
        // per truckload and species.
        QTest::newRow("species sums") << "xFPQUAL"
                                      << "select FF_ID, HOLZART, sum(\"fm_a\"), sum(\"Stk_c\"), sum(\"fm_leer\"), "
                                         "sum(\"Stk_leer\"), sum(Summe_fm), sum(Summe_Stk) from %1 group by FF_ID, HOLZART" << 15;
        // :LAST is the highest truckload id.
        QTest::newRow("irregular truckload") << "xFPQUAL" << "select * from %1 where FF_ID=:LAST" << 3;
        QTest::newRow("FM") << "FM" << "select * from %1" << 260;
        QTest::newRow("single logs print") << "FM"
                                           << "select * from %1 where FF_ID in (:FIRST, :LAST) "
                                              "order by HOLZART, Q, STK_NAME, WL_NAME, N_ID" << 40;
        QTest::newRow("assortment print") << "FM"
                                          << "select HOLZART, Q, STK_NAME, WL_NAME, sum(FM) as FM from %1 "
                                             "where FF_ID in (:FIRST, :LAST) group by HOLZART, Q, STK_NAME, WL_NAME" << 10;
    }

    void sameRowsInSameOrder()
    {
        QFETCH(QString, view);
        QFETCH(QString, statement);
        QFETCH(int, minimumRows);
        // Same naming rule as in sameColumns.
        const QString reference = QStringLiteral("ref") + view.mid(view.startsWith('x') ? 1 : 0);
        // Fills %1 with the view name, then swaps :FIRST and :LAST for the literal ids by text
        // replacement, not by binding.
        const auto run = [&](const QString &name) {
            return rowsOf(m_db, statement.arg(name)
                                    .replace(QStringLiteral(":FIRST"), QString::number(m_truckloads.first()))
                                    .replace(QStringLiteral(":LAST"), QString::number(m_truckloads.last())));
        };
        const QList<QVariantList> expected = run(reference);
        const QList<QVariantList> actual = run(view);
        // The failure message is the number of reference rows found.
        QVERIFY2(expected.size() >= minimumRows, qPrintable(QString::number(expected.size())));
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Types too: a value that turned from a number into a text would print differently.
            QCOMPARE(describe(actual[i]), describe(expected[i]));
        }
    }

    // The data covers what the views must tell apart.
    void dataHoldsTheEdgeCases()
    {
        // Counts only in the reference view, so the checks hold for the data whatever the joined
        // view does.
        const auto count = [&](const QString &where) {
            return scalar(m_db, QStringLiteral("select count(1) from refFP_HA_Q where ") + where).toInt();
        };
        QVERIFY(count(QStringLiteral("DM=18 and \"xa\" is not null")) > 0);        // lower bound
        QVERIFY(count(QStringLiteral("DM=20 and \"xa\" is not null")) > 0);        // upper bound
        QVERIFY(count(QStringLiteral("\"xb\" is not null and \"xc\" is not null")) > 0);   // overlap
        // Class d ends at 35.75 and the empty class starts at 100, so DM>40 lies above every class
        // that holds logs.
        QVERIFY(count(QStringLiteral("DM>40 and KUBS is not null")) > 0);          // above every class
        QCOMPARE(count(QStringLiteral("DM=20.25 and \"xa\" is null and \"xb\" is null and KUBS is not null")), 1);
        QVERIFY(count(QStringLiteral("DM is null")) >= 3);
        QCOMPARE(count(QStringLiteral("\"xleer\" is not null")), 0);
        // At least three mill length names occur among the logs.
        QVERIFY(scalar(m_db, QStringLiteral("select count(distinct WL_NAME) from refFM")).toInt() >= 3);
        // Some logs match no mill length, for example one of a species without any.
        QVERIFY(scalar(m_db, QStringLiteral("select count(1) from refFM where WL_NAME is null")).toInt() > 0);
        // At least eight pairs of species and quality occur.
        QVERIFY(scalar(m_db, QStringLiteral("select count(distinct HOLZART || Q) from refFPQUAL")).toInt() >= 8);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestJoinedViews)
#include "tst_joined_views.moc"
