// SPDX-License-Identifier: GPL-3.0-or-later
// The report data of the printouts over hand-made import rows: the class variables, the error
// report with its positions, the downgrade code and the texts the printouts change and give back.
#include "HandMadeRows.h"

#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "reports/data/ErrorReport.h"
#include "reports/data/LogList.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/IndustrialPrintData.h"
#include "reports/data/SawmillPrintData.h"
#include "support/TestProgramFolder.h"
#include "data/ClassViews.h"

#include <QtTest>

using namespace wzx;
using namespace wzx::test;

// Each test function gets its own program folder with an open data module, builds rows with
// HandMadeRows, and inspects what a printout hands to its show callback instead of rendering
// anything.
class TestReportData : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Valid only between init and cleanup, because m_folder is replaced before and dropped after
    // every test function.
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

private slots:
    // Qt Test runs init before every test function, so rows made by one test never reach another;
    // a folder that fails to open stops the test before it starts.
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->isValid());
        QVERIFY(m_folder->openDataModule());
    }
    void cleanup() { m_folder.reset(); }

    // Four classes; quality A has logs in classes 1 and 3, none in class 2; quality B one log in 1.
    void classVariables_data()
    {
        // The expected QVariant carries both value and type, because the test compares the type id
        // first: KS values are doubles and KC values are ints.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        // Worked numbers: KLASSE1 is k1 because k1 has the lowest STK_VON, even though it is
        // inserted second. KS3 is 0.7 + 0.8 = 1.5 from logs 2 and 3, whose 31 and 35 fall in k3's
        // 30 to 39.99. SKS1 is 0.25 from A plus 0.3 from B = 0.55. Class 5 does not exist, so it
        // gives an empty name and zeros.
        QTest::newRow("KLASSE1 lowest STK_VON") << "KLASSE1" << QVariant(QStringLiteral("k1"));
        QTest::newRow("KLASSE4") << "KLASSE4" << QVariant(QStringLiteral("k4"));
        QTest::newRow("KLASSE5 beyond") << "KLASSE5" << QVariant(QString());
        QTest::newRow("KS1") << "KS1" << QVariant(0.25);
        QTest::newRow("KC1") << "KC1" << QVariant(1);
        QTest::newRow("KS2 no logs") << "KS2" << QVariant(0.0);
        QTest::newRow("KC2 no logs") << "KC2" << QVariant(0);
        QTest::newRow("KS3 two logs") << "KS3" << QVariant(1.5);
        QTest::newRow("KC3 two logs") << "KC3" << QVariant(2);
        QTest::newRow("KS5 beyond") << "KS5" << QVariant(0.0);
        QTest::newRow("KC5 beyond") << "KC5" << QVariant(0);
        QTest::newRow("SKS1 over qualities") << "SKS1" << QVariant(0.55);
        QTest::newRow("SKC1 over qualities") << "SKC1" << QVariant(2);
        QTest::newRow("SKS3") << "SKS3" << QVariant(1.5);
    }
    void classVariables()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        HandMadeRows rows(db());
        // Inserted out of order: class order is by STK_VON.
        rows.classes({{QStringLiteral("k3"), 30, 39.99}, {QStringLiteral("k1"), 10, 19.99},
                      {QStringLiteral("k4"), 40, 99}, {QStringLiteral("k2"), 20, 29.99}});
        // The views are rebuilt once the class rows exist and before the print data reads them;
        // the test requires the rebuild to succeed.
        QVERIFY(RebuildViews(db()));
        const qint64 ff = rows.truckload(QStringLiteral("T1"));
        rows.log(ff, 1, QStringLiteral("FI"), QStringLiteral("A"), 12, 0.25);
        rows.log(ff, 2, QStringLiteral("FI"), QStringLiteral("A"), 31, 0.7);
        rows.log(ff, 3, QStringLiteral("FI"), QStringLiteral("A"), 35, 0.8);
        rows.log(ff, 4, QStringLiteral("FI"), QStringLiteral("B"), 15, 0.3);

        SawmillPrintData print(db());
        bool shown = false;
        // A failed QVERIFY inside the callback only leaves the lambda, so the outer check on shown
        // catches a printout that never called back at all.
        print.PrintTemplate(QStringLiteral("FuhrinfoA.fr3"), ff, [&](const PrintJob &job) {
            shown = true;
            ReportQuery *species = job.dataset(QStringLiteral("frxFPHOLZART"));
            ReportQuery *quality = job.dataset(QStringLiteral("frxFPQUAL"));
            QVERIFY(species && quality);
            // The test opens the datasets itself. It expects one species (FI) and two qualities (A
            // and B).
            species->open();
            QCOMPARE(species->rowCount(), 1);
            quality->open();
            QCOMPARE(quality->rowCount(), 2);
            // Moves the quality cursor to A. The K variables answer for the current quality row,
            // while the SK variables sum over all qualities, which is why SKS1 includes B's 0.3.
            while (!quality->eof() && quality->value(QStringLiteral("Q")).toString() != QLatin1String("A"))
                quality->next();
            QVERIFY(!quality->eof());
            const auto value = job.provider(name);
            QVERIFY(value.has_value());
            // Compared by type first, so a count returned as a double, or a zero sum returned as
            // an int, fails even when the numbers agree.
            QCOMPARE(value->typeId(), expected.typeId());
            // Doubles are compared within a tolerance, since 0.25 + 0.3 need not equal 0.55
            // exactly.
            if (expected.typeId() == QMetaType::Double)
                QVERIFY2(qAbs(value->toDouble() - expected.toDouble()) < 1e-9, qPrintable(value->toString()));
            else
                QCOMPARE(*value, expected);
            // No FM printout has run on this print data, so FMTYP has no value at all rather than
            // an empty one.
            QVERIFY(!job.provider(QStringLiteral("FMTYP")).has_value());
        });
        QVERIFY(shown);
    }

    void recordNumbers_data()
    {
        QTest::addColumn<QVariantList>("numbers");
        QTest::addColumn<QString>("expected");
        // Numbers appear in general form: 12.0 gives 12 and 12.5 stays 12.5. A missing value
        // before the first written one adds nothing, but later gaps keep their comma, so {5,
        // missing, 7} gives "5,,7".
        QTest::newRow("two") << QVariantList{3.0, 17.0} << "3,17";
        QTest::newRow("general form") << QVariantList{12.0, 12.5} << "12,12.5";
        QTest::newRow("missing first leaves no trace") << QVariantList{QVariant(), 5.0} << "5";
        QTest::newRow("missing inside") << QVariantList{5.0, QVariant(), 7.0} << "5,,7";
        QTest::newRow("missing last") << QVariantList{5.0, QVariant()} << "5,";
        QTest::newRow("none") << QVariantList{} << "";
    }
    void recordNumbers()
    {
        QFETCH(QVariantList, numbers);
        QFETCH(QString, expected);
        QCOMPARE(joinRecordNumbers(numbers), expected);
    }

    void positionLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expectedEnd");
        QTest::addColumn<int>("expectedLength");
        // Texts up to 255 characters pass unchanged. From 256 on, the result is the first 253
        // characters plus "...", always 256 long, so 600 characters also become 256.
        QTest::newRow("255 stays") << 255 << "x" << 255;
        QTest::newRow("exactly 256 is shortened") << 256 << "..." << 256;
        QTest::newRow("longer is cut") << 600 << "..." << 256;
    }
    void positionLimit()
    {
        QFETCH(int, length);
        QFETCH(QString, expectedEnd);
        QFETCH(int, expectedLength);
        const QString limited = limitPositionText(QString(length, QLatin1Char('x')));
        QCOMPARE(limited.size(), expectedLength);
        QVERIFY(limited.endsWith(expectedEnd));
        if (expectedEnd == QLatin1String("..."))
            QCOMPARE(limited.left(253), QString(253, QLatin1Char('x')));
    }

    void errorReportRows()
    {
        // Expected report for E1: logs 3 and 17 share HA_ID value XX, so they collapse into one
        // row with count 2 and positions "3,17". Log 5's YY gets its own row. Log 8's Q_REG_ID
        // gives a type 1 and a type 2 row. The KLI header node gives a type 3 row whose position
        // text is the KLI explanation. E2's log is left out by the FF_ID parameter.
        HandMadeRows rows(db());
        const qint64 ff = rows.truckload(QStringLiteral("E1"));
        const qint64 other = rows.truckload(QStringLiteral("E2"));
        const QString bad = QStringLiteral("Code nicht gefunden");
        for (int nr : {3, 5, 17}) {
            const qint64 n = rows.log(ff, nr, QStringLiteral("XX"), QStringLiteral("A"), 20, 0.5);
            if (nr != 5)
                rows.setValue(n, QStringLiteral("HA_ID"), QStringLiteral("XX"), bad);
            else
                rows.setValue(n, QStringLiteral("HA_ID"), QStringLiteral("YY"), bad);
        }
        // A marker with an error text counts twice; a header value names its node.
        const qint64 log8 = rows.log(ff, 8, QStringLiteral("FI"), QStringLiteral("A"), 20, 0.5);
        rows.setValue(log8, QStringLiteral("Q_REG_ID"), QStringLiteral("NV"), bad);
        const qint64 head = rows.node(ff, QStringLiteral("KLI"), {{QStringLiteral("LI_NAME"), QStringLiteral("KA")}});
        Q_UNUSED(head);
        rows.log(other, 1, QStringLiteral("ZZ"), QStringLiteral("A"), 20, 0.5);

        auto report = makeFehlerReportQuery(PrintFamily::Sawmill, db());
        report->setParam(QStringLiteral("FF_ID"), ff);
        report->open();
        QStringList lines;
        for (report->first(); !report->eof(); report->next()) {
            lines << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(report->value(QStringLiteral("TYP")).toString(), report->value(QStringLiteral("ND_NAME")).toString(),
                              report->value(QStringLiteral("ND_VALUE")).toString(), report->value(QStringLiteral("C")).toString(),
                              report->value(QStringLiteral("POS")).toString());
        }
        // The explanation text is read from the database rather than written into the test, so the
        // expectation follows whatever ERKLARUNG holds.
        const QString kliText = scalar(db(), QStringLiteral("select EK_TEXT1 from ERKLARUNG where EK_NAME='KLI'")).toString();
        QCOMPARE(lines, (QStringList{QStringLiteral("1|HA_ID|XX|2|3,17"), QStringLiteral("1|HA_ID|YY|1|5"),
                                     QStringLiteral("1|Q_REG_ID|NV|1|8"), QStringLiteral("2|Q_REG_ID|NV|1|8"),
                                     QStringLiteral("3|LI_NAME|KA|1|") + kliText}));

        // A clean truckload gives an empty report.
        const qint64 clean = rows.truckload(QStringLiteral("E3"));
        rows.log(clean, 1, QStringLiteral("FI"), QStringLiteral("A"), 20, 0.5);
        // The same query object is reused: the parameter is reset and the query reopened, and the
        // old rows must not survive.
        report->setParam(QStringLiteral("FF_ID"), clean);
        report->open();
        QCOMPARE(report->rowCount(), 0);
    }

    void errorReportLongPositionsAndPositionsOfIndustrialWood()
    {
        HandMadeRows rows(db());
        const qint64 ff = rows.truckload(QStringLiteral("L1"));
        // Gives 100 four-digit positions with 99 commas, 499 characters in all, with one bad value
        // shared by every log.
        for (int nr = 1000; nr < 1100; ++nr) {
            const qint64 n = rows.log(ff, nr, QStringLiteral("XX"), QStringLiteral("A"), 20, 0.5);
            rows.setValue(n, QStringLiteral("HA_ID"), QStringLiteral("XX"), QStringLiteral("falsch"));
        }
        auto report = makeFehlerReportQuery(PrintFamily::Sawmill, db());
        report->setParam(QStringLiteral("FF_ID"), ff);
        report->open();
        // All 100 logs collapse into one row, and its position list is cut to 256 characters
        // ending in "...".
        QCOMPARE(report->rowCount(), 1);
        const QString pos = report->value(QStringLiteral("POS")).toString();
        QCOMPARE(pos.size(), 256);
        QVERIFY(pos.startsWith(QLatin1String("1000,1001,")));
        QVERIFY(pos.endsWith(QLatin1String("...")));

        const qint64 ind = rows.truckload(QStringLiteral("I1"), 1);
        // Two VDETAIL nodes carry the same bad FRAKT_ID. Their positions come from POS_ID, giving
        // one type 2 row with "2,4".
        for (int p : {2, 4}) {
            rows.node(ind, QStringLiteral("VDETAIL"), {{QStringLiteral("POS_ID"), p}, {QStringLiteral("FRAKT_ID"), QStringLiteral("NV")}});
        }
        auto indReport = makeFehlerReportQuery(PrintFamily::Industrial, db());
        indReport->setParam(QStringLiteral("FF_ID"), ind);
        indReport->open();
        QCOMPARE(indReport->rowCount(), 1);
        QCOMPARE(indReport->value(QStringLiteral("TYP")).toInt(), 2);
        QCOMPARE(indReport->value(QStringLiteral("POS")).toString(), QStringLiteral("2,4"));
    }

    void downgradeCode_data()
    {
        // Each field that counts adds one letter, in field order A, D, K, L, M, S. Codes count
        // unless they are missing, empty or "0"; cuts count only above zero. Example: DIM "UM"
        // gives D and ABSCH_LAENGE 20.0 gives L, so the result is "DL".
        QTest::addColumn<QVariantList>("fields");   // ABHOLZ, DIM, KRUEMM_E, ABSCH_LAENGE, ABSCH_MD, SPLITTER
        QTest::addColumn<QString>("expected");
        QTest::newRow("mid-diameter cut and splinter") << QVariantList{{}, {}, {}, {}, 2.0, QStringLiteral("SP")} << "MS";
        QTest::newRow("all") << QVariantList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("k"), 10.0, 1.0,
                                             QStringLiteral("SP")}
                             << "ADKLMS";
        QTest::newRow("empty codes and zero cuts") << QVariantList{QString(), QString(), QString(), 0.0, 0.0, QString()} << "";
        QTest::newRow("missing everything") << QVariantList{{}, {}, {}, {}, {}, {}} << "";
        QTest::newRow("code 0 means no downgrade") << QVariantList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                                   0.0, 0.0, QStringLiteral("0")}
                                                   << "";
        QTest::newRow("length cut and dimension code") << QVariantList{QStringLiteral("0"), QStringLiteral("UM"), {}, 20.0, {},
                                                                       QStringLiteral("0")}
                                                       << "DL";
    }
    void downgradeCode()
    {
        QFETCH(QVariantList, fields);
        QFETCH(QString, expected);
        QCOMPARE(AbwKZ(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]), expected);
    }

    // The truckload evaluation covers exactly the chosen truckloads and gives its texts back, also
    // when the printout fails; an empty choice prints nothing.
    void fuhrprotokollRestrictsAndRestores()
    {
        // Three truckloads are made, but only A1 and A3 are chosen. The FF_ID values the job sees
        // must be exactly those two, in that order.
        HandMadeRows rows(db());
        QList<qint64> ids;
        for (const char *n : {"A1", "A2", "A3"}) {
            ids << rows.truckload(QLatin1String(n));
            rows.log(ids.last(), 1, QStringLiteral("FI"), QStringLiteral("A"), 22, 0.5);
        }
        SawmillPrintData print(db());
        TSAEGE_DM &dm = print.saegeDM();
        // The query texts are saved before printing, so the test can check they are back after a
        // normal print and after a failed one.
        const QStringList fileText = dm.WZXFILE_Query().sql();
        const QStringList qualText = dm.FPQUAL_Query().sql();

        QList<qint64> printed;
        print.PrintFuhrauswertung({ids[0], ids[2]}, [&](const PrintJob &job) {
            QCOMPARE(job.templateFile, QStringLiteral("Fuhrprotokoll.fr3"));
            ReportQuery *file = job.dataset(QStringLiteral("frxWZXFILE"));
            for (file->first(); !file->eof(); file->next())
                printed << file->value(QStringLiteral("FF_ID")).toLongLong();
            // While the job runs, the quality dataset's SQL is the printout's own version, which
            // contains the join.
            QVERIFY(job.dataset(QStringLiteral("frxFPQUAL"))->text().contains(QLatin1String("left join QUALITAT")));
            file->first();
            ReportQuery *head = job.dataset(QStringLiteral("frxFPHEAD"));
            head->open();
            // With the file dataset back on its first row, the head dataset shows A1, so the head
            // follows the file's current row.
            QCOMPARE(head->value(QStringLiteral("FN")).toString(), QStringLiteral("A1"));
        });
        QCOMPARE(printed, (QList<qint64>{ids[0], ids[2]}));
        QCOMPARE(dm.WZXFILE_Query().sql(), fileText);
        QCOMPARE(dm.FPQUAL_Query().sql(), qualText);

        // An exception from the show callback passes out of PrintFuhrauswertung, and the query
        // texts are still restored afterwards.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, print.PrintFuhrauswertung({ids[1]}, [](const PrintJob &) {
            throw std::runtime_error("Drucker");
        }));
        QCOMPARE(dm.WZXFILE_Query().sql(), fileText);
        QCOMPARE(dm.FPQUAL_Query().sql(), qualText);

        bool shown = false;
        // An empty choice never calls the callback.
        print.PrintFuhrauswertung({}, [&](const PrintJob &) { shown = true; });
        QVERIFY(!shown);
    }

    void fmPrintoutsOrderSumTellTheirKindAndRestore()
    {
        HandMadeRows rows(db());
        const qint64 a = rows.truckload(QStringLiteral("F1"));
        const qint64 b = rows.truckload(QStringLiteral("F2"));
        const qint64 c = rows.truckload(QStringLiteral("F3"));
        // Einzelstamm lists one row per log of F1 and F2, ordered by species then quality: FIA,
        // FIB, FIB, KIB. Sortiment sums FM per pair, so FIB = 0.25 + 0.125 = 0.375. F3's 8.0 is
        // not chosen and must not appear.
        rows.log(a, 1, QStringLiteral("KI"), QStringLiteral("B"), 22, 0.5);
        rows.log(a, 2, QStringLiteral("FI"), QStringLiteral("B"), 22, 0.25);
        rows.log(b, 1, QStringLiteral("FI"), QStringLiteral("B"), 23, 0.125);
        rows.log(b, 2, QStringLiteral("FI"), QStringLiteral("A"), 23, 1.0);
        rows.log(c, 1, QStringLiteral("FI"), QStringLiteral("A"), 23, 8.0);
        SawmillPrintData print(db());
        TSAEGE_DM &dm = print.saegeDM();
        const QStringList design = PrintSql::printFmDesign();
        // No FM kind is set before the first FM printout.
        QCOMPARE(dm.fmKind(), QString());

        QStringList single;
        print.PrintEinzelstamm({a, b}, [&](const PrintJob &job) {
            QCOMPARE(job.provider(QStringLiteral("FMTYP")).value().toString(), QStringLiteral("Einzelstamm"));
            ReportQuery *fm = job.dataset(QStringLiteral("frxPRINTFM"));
            for (fm->first(); !fm->eof(); fm->next())
                single << fm->value(QStringLiteral("HOLZART")).toString() + fm->value(QStringLiteral("Q")).toString();
        });
        QCOMPARE(single, (QStringList{"FIA", "FIB", "FIB", "KIB"}));
        // After each FM printout, PRINTFM's SQL must equal the design text again.
        QCOMPARE(dm.PRINTFM_Query().sql(), design);

        QMap<QString, double> sums;
        print.PrintSortiment({a, b}, [&](const PrintJob &job) {
            ReportQuery *fm = job.dataset(QStringLiteral("frxPRINTFM"));
            for (fm->first(); !fm->eof(); fm->next())
                sums[fm->value(QStringLiteral("HOLZART")).toString() + fm->value(QStringLiteral("Q")).toString()] =
                    fm->value(QStringLiteral("FM")).toDouble();
        });
        QCOMPARE(sums, (QMap<QString, double>{{"FIA", 1.0}, {"FIB", 0.375}, {"KIB", 0.5}}));
        QCOMPARE(dm.PRINTFM_Query().sql(), design);

        // The evaluation printed after an assortment still answers FMTYP with "Sortiment".
        print.PrintFuhrauswertung({a}, [&](const PrintJob &job) {
            // The SQL is restored after each FM printout, but the kind last set stays on the data
            // module and still answers FMTYP.
            QCOMPARE(job.provider(QStringLiteral("FMTYP")).value().toString(), QStringLiteral("Sortiment"));
        });
    }

    void truckloadListHoldsBothFamilies()
    {
        HandMadeRows rows(db());
        const qint64 saw = rows.truckload(QStringLiteral("S1"));
        const qint64 ind = rows.truckload(QStringLiteral("I1"), 1);
        SawmillPrintData saegePrint(db());
        IndustrialPrintData indPrint(db());
        // The same callback is used for both families. listed is created anew on each pass, so
        // each pass has to list both truckloads, the sawmill one first.
        for (int family = 0; family < 2; ++family) {
            QList<qint64> listed;
            const ShowReport show = [&](const PrintJob &job) {
                ReportQuery *list = job.dataset(QStringLiteral("frxFUHRLISTE"));
                for (list->first(); !list->eof(); list->next()) {
                    listed << list->value(QStringLiteral("FF_ID")).toLongLong();
                    // Each row's DATUM is compared as text, not as a date, so a date that one
                    // reader formats differently fails here.
                    QCOMPARE(list->value(QStringLiteral("DATUM")).toString(), QStringLiteral("20260302"));
                }
                QVERIFY(job.dataset(QStringLiteral("frxEINSTELLUNGEN")));
            };
            if (family == 0)
                saegePrint.PrintImportierteFuhren(show);
            else
                indPrint.PrintFuhrListe(show);
            QCOMPARE(listed, (QList<qint64>{saw, ind}));
        }
    }

    // A species text is bound as a parameter: a quote in it finds its qualities and changes no SQL.
    void speciesWithQuoteIsBound()
    {
        // The quote in the species would break the SQL if the text were pasted into it. Because it
        // is bound, the species is found, and its single quality holds the only log, which makes
        // it 100 percent.
        HandMadeRows rows(db());
        const qint64 ff = rows.truckload(QStringLiteral("Q1"));
        rows.log(ff, 1, QStringLiteral("F'I"), QStringLiteral("A"), 22, 0.5);
        SawmillPrintData print(db());
        print.PrintTemplate(QStringLiteral("FuhrinfoA.fr3"), ff, [&](const PrintJob &job) {
            ReportQuery *species = job.dataset(QStringLiteral("frxFPHOLZART"));
            species->open();
            QCOMPARE(species->value(QStringLiteral("COLINDEXHOLZART")).toString(), QStringLiteral("F'I"));
            ReportQuery *quality = job.dataset(QStringLiteral("frxFPQUAL"));
            quality->open();
            QCOMPARE(quality->rowCount(), 1);
            QCOMPARE(quality->value(QStringLiteral("Prozent")).toDouble(), 100.0);
        });
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestReportData)
#include "tst_report_data.moc"
