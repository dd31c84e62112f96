// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's tab "Grafik" over documents imported by the import run: the drawn figures
// against the summed protocol's sums over xFPQUAL and against sums computed from the measurement
// rows, the marks and the species choice, the time axis, the words shown instead of empty charts,
// and the charts written as PNG and PDF.
#include "evaluation/widgets/EvaluationChartsTab.h"

#include "data/ClassViews.h"
#include "evaluation/EvaluationChartData.h"
#include "printouts/ImportedTruckloads.h"
#include "support/ScriptedInteraction.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

QString idList(const QList<qint64> &ids)
{
    // Joins the ids with commas and no spaces, for splicing into an SQL "in (%1)" list: {3, 7}
    // gives "3,7". The ids are integers, so nothing needs quoting.
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// The values a chart draws: per category, the sum over its bar sets (the stack), and per bar set.
struct DrawnBars
{
    QList<double> stacks;
    QMap<QString, QList<double>> bySet;
};

// Reads only the chart's first series. If there is none, or it is not a bar series, the result
// stays empty. Each bar set adds its value at index i to stacks[i]: sets A {1, 2} and B {3, 4}
// give stacks {4, 6}, and bySet holds A→{1, 2} and B→{3, 4}.
DrawnBars drawnBars(QChart *chart)
{
    DrawnBars drawn;
    const auto series = qobject_cast<QAbstractBarSeries *>(chart->series().value(0));
    if (!series)
        return drawn;
    for (QBarSet *set : series->barSets()) {
        QList<double> values;
        for (int i = 0; i < set->count(); ++i) {
            values << set->at(i);
            // Grows the stack list as far as the longest set reaches, so sets of different lengths
            // still sum per category.
            if (drawn.stacks.size() <= i)
                drawn.stacks << 0.0;
            drawn.stacks[i] += set->at(i);
        }
        // Keyed by label. A second set with the same label replaces the first in bySet, but both
        // still count in the stacks.
        drawn.bySet.insert(set->label(), values);
    }
    return drawn;
}

// An absolute tolerance, because the same volumes summed in a different order can differ in the
// last bits.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

} // namespace

// The folder, the ids and the interaction live for the whole run. The error checks in each test
// therefore also cover everything the earlier tests left in m_interaction.
class TestEvaluationCharts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Records the errors reported during the tests, and how often and how deeply the busy state
    // was entered.
    ScriptedInteraction m_interaction;
    // Filled once in initTestCase. The tests look numbers up here instead of querying the
    // database.
    QMap<QString, qint64> m_ids;   // by truckload number

    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    // A number that was never looked up gives 0, the QMap default, so its truckload matches no
    // row.
    QList<qint64> ids(const QStringList &numbers) const
    {
        QList<qint64> list;
        for (const QString &n : numbers)
            list << m_ids.value(n);
        return list;
    }

private slots:
    // Runs once before all tests. The folder holds three imported documents, and these four
    // truckload numbers must each resolve to a positive id.
    void initTestCase()
    {
        const QString failed = makeImportedFolder(m_folder, {QStringLiteral("printouts/WZX_SAEGE_4711.xml"),
                                                             QStringLiteral("printouts/WZX_IND_0815.xml"),
                                                             QStringLiteral("import/golden/saege_complete/saege_complete.xml")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        for (const QString &n : {QStringLiteral("4711"), QStringLiteral("4712"), QStringLiteral("IH-0815")}) {
            m_ids.insert(n, truckloadId(db(), n));
            QVERIFY2(m_ids.value(n) > 0, qPrintable(n));
        }
        // The trim lets a padded number match. The condition FF_ID<>FF_FF_ID leaves out rows whose
        // FF_ID equals their own FF_FF_ID.
        m_ids.insert(QStringLiteral("F-1001"),
                     scalar(db(), QStringLiteral("select FF_ID from WZXFILE where trim(FF_FUHRNUMMER)='F-1001' and FF_ID<>FF_FF_ID"))
                         .toLongLong());
        QVERIFY(m_ids.value(QStringLiteral("F-1001")) > 0);
    }

    // The drawn class figures are the summed protocol's sum(fm_<class>) and sum(Stk_<class>) over the
    // same truckloads and species, and the sums of the measurement rows by diameter; per quality, the
    // sums of that quality's rows; per species and per day, Summe_fm.
    void figuresAreTheSummedProtocols_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("species");
        QTest::newRow("two truckloads, every species") << QStringList{"4711", "4712"} << QStringLiteral("Alle");
        // An empty species takes the same path as "Alle": no species condition is added to any
        // query.
        QTest::newRow("the current one") << QStringList{"4711"} << QString();
        QTest::newRow("two truckloads, spruce") << QStringList{"4711", "4712"} << QStringLiteral("FI");
        QTest::newRow("one truckload, fir") << QStringList{"4712"} << QStringLiteral("TA");
        QTest::newRow("two runs, and industrial wood without logs")
            << QStringList{"4711", "F-1001", "IH-0815"} << QStringLiteral("Alle");
    }
    void figuresAreTheSummedProtocols()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, species);
        const QList<qint64> marked = ids(numbers);
        // Only a real species code adds the bound ":H" condition; both the empty string and "Alle"
        // mean every species.
        const bool oneSpecies = !species.isEmpty() && species != QLatin1String("Alle");
        EvaluationChartsTab tab;
        tab.showTruckloads(marked, species, QDate(2026, 3, 1), QDate(2026, 3, 5));
        QVERIFY2(tab.emptyText().isEmpty(), qPrintable(tab.emptyText()));
        const QList<QChart *> charts = tab.charts();
        // Charts 0 to 3 are volume per class, pieces per class, volume per species and volume per
        // day. This test checks only those four.
        QCOMPARE(charts.size(), 6);
        const DrawnBars volume = drawnBars(charts[0]);
        const DrawnBars count = drawnBars(charts[1]);

        // The measurement rows of the marked truckloads, by class and quality.
        const QList<DiameterClass> classes = loadDiameterClasses(db());
        QCOMPARE(tab.chartData().classes.size(), classes.size());
        QMap<QString, QList<double>> rowVolume;
        QMap<QString, QList<double>> rowCount;
        double rowTotal = 0;
        SqlRows rows = execOrThrow(db(), QStringLiteral("select XVS_Q_FAKT_ID, XVS_MD_GER_OR_VOL, XVS_FM_VOL_OR "
                                                        "from XMLVERMESSSAGE where XVS_FF_ID in (%1)%2")
                                             .arg(idList(marked), oneSpecies ? QStringLiteral(" and XVS_HA_ID=:H") : QString()),
                                   oneSpecies ? QVariantMap{{"H", species}} : QVariantMap{});
        while (rows.next()) {
            rowTotal += rows.value(2).toDouble();
            // A quality given as "NV" (not present) is empty here: such logs count in the stacks only.
            if (rows.value(0).toString().isEmpty())
                continue;
            const QString set = QStringLiteral("Qualität ") + rows.value(0).toString();
            // resize zero-fills only the first time a quality appears; later rows keep their sums.
            // This lets index c be used directly.
            rowVolume[set].resize(classes.size(), 0.0);
            rowCount[set].resize(classes.size(), 0.0);
            // The bounds are inclusive, and every matching class gets the log. With classes 10–20
            // and 20–30, a diameter of 20 counts in both.
            for (qsizetype c = 0; c < classes.size(); ++c) {
                const double d = rows.value(1).toDouble();
                if (d >= classes[c].from && d <= classes[c].to) {
                    rowVolume[set][c] += rows.value(2).toDouble();
                    rowCount[set][c] += 1;
                }
            }
        }
        // Keeps the comparisons below from passing on empty data.
        QVERIFY(rowTotal > 0);
        // Every quality found in the rows must appear as a bar set in both class charts. Extra
        // sets in a chart are not checked here.
        for (const QString &set : rowVolume.keys())
            QVERIFY2(volume.bySet.contains(set) && count.bySet.contains(set), qPrintable(set));

        // One condition shared by the class, total and species-count queries, so they all cover
        // the same truckloads and species.
        const QString where = QStringLiteral(" from xFPQUAL where FF_ID in (%1)%2")
                                  .arg(idList(marked), oneSpecies ? QStringLiteral(" and HOLZART=:H") : QString());
        const QVariantMap params = oneSpecies ? QVariantMap{{"H", species}} : QVariantMap{};
        for (qsizetype c = 0; c < classes.size(); ++c) {
            const QString name = classes[c].name;
            // Quoted because the column names are built from the class names in the database.
            const double protocolFm = scalar(db(), QStringLiteral("select sum(%1)").arg(quotedIdentifier("fm_" + name)) + where, params).toDouble();
            const double protocolStk = scalar(db(), QStringLiteral("select sum(%1)").arg(quotedIdentifier("Stk_" + name)) + where, params).toDouble();
            QVERIFY2(near(volume.stacks.value(c), protocolFm), qPrintable(name));
            // Compared exactly, because piece counts are whole numbers.
            QCOMPARE(count.stacks.value(c), protocolStk);
            for (auto it = rowVolume.cbegin(); it != rowVolume.cend(); ++it) {
                QVERIFY2(near(volume.bySet.value(it.key()).value(c), it.value()[c]), qPrintable(it.key() + " " + name));
                QCOMPARE(count.bySet.value(it.key()).value(c), rowCount.value(it.key())[c]);
            }
        }

        // Per species and per day: Summe_fm, whose total is the rows' total.
        const double protocolTotal = scalar(db(), QStringLiteral("select sum(Summe_fm)") + where, params).toDouble();
        // The protocol total must also include logs without a quality, which the per-quality sums
        // above skip.
        QVERIFY(near(protocolTotal, rowTotal));
        const DrawnBars perSpecies = drawnBars(charts[2]);
        const DrawnBars perDay = drawnBars(charts[3]);
        double speciesSum = 0;
        for (double v : perSpecies.stacks)
            speciesSum += v;
        double daySum = 0;
        for (double v : perDay.stacks)
            daySum += v;
        QVERIFY(near(speciesSum, protocolTotal));
        QVERIFY(near(daySum, protocolTotal));
        QVERIFY(near(tab.chartData().totalVolume, protocolTotal));
        // One category per species present in the protocol.
        QCOMPARE(perSpecies.stacks.size(),
                 scalar(db(), QStringLiteral("select count(distinct HOLZART)") + where, params).toInt());

        // Every marked truckload's Summe_fm stands on its measuring day (the days of the period
        // are 1 to 5 March; the second run's truckload of 2024 widens the axis to it).
        const EvaluationChartData &data = tab.chartData();
        for (qint64 id : marked) {
            // Taking the min of MESS_DAT picks the earlier date when a truckload stores it twice.
            // The cast to integer makes it parse as yyyyMMdd.
            const QDate day = QDate::fromString(
                scalar(db(), QStringLiteral("select cast(min(ND_VALUE_FLOAT) as integer) from NODE inner join NODEDATA on "
                                            "ND_N_ID=N_ID where N_FF_ID=:F and N_NAME='KA' and ND_NAME='MESS_DAT'"),
                       {{"F", id}}).toString(),
                QStringLiteral("yyyyMMdd"));
            QVERIFY(day.isValid());
            const double fm = scalar(db(), QStringLiteral("select coalesce(sum(Summe_fm), 0) from xFPQUAL where FF_ID=:F")
                                               + (oneSpecies ? QStringLiteral(" and HOLZART=:H") : QString()),
                                     oneSpecies ? QVariantMap{{"F", id}, {"H", species}} : QVariantMap{{"F", id}}).toDouble();
            // -1 makes the check fail when the truckload's day has no bucket on the axis, since fm
            // is never negative.
            double drawnOnDay = -1;
            for (qsizetype b = 0; b < data.period.size(); ++b) {
                // bucketStart maps the measuring day to the start of its bucket in the chosen
                // step.
                if (data.period[b].start == bucketStart(day, data.step))
                    drawnOnDay = perDay.stacks.value(b);
            }
            // Uses ">=" rather than equality, because other marked truckloads measured on the same
            // day add to the same stack.
            QVERIFY2(drawnOnDay >= fm - 1e-9, qPrintable(day.toString()));
        }
        QVERIFY(m_interaction.errors.isEmpty());
    }

    // The time axis counts days up to 62 buckets, then weeks, months, years, and shows days without
    // deliveries as 0.
    void periodAxis_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Stored as int because the step enum is compared through its integer value.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("one day") << QDate(2026, 3, 2) << QDate(2026, 3, 2) << int(PeriodStep::Day) << 1 << "02.03.";
        // 1 January to 3 March 2026 covers 31 + 28 + 3 = 62 days, the largest span still counted
        // in days.
        QTest::newRow("62 days") << QDate(2026, 1, 1) << QDate(2026, 3, 3) << int(PeriodStep::Day) << 62 << "01.01.";
        // One more day switches to weeks. 1 January 2026 is a Thursday, so ISO week 1 starts on 29
        // December 2025. 4 March falls in week 10, which makes 10 buckets.
        QTest::newRow("63 days") << QDate(2026, 1, 1) << QDate(2026, 3, 4) << int(PeriodStep::Week) << 10 << "KW 1/2026";
        // Week 1 of 2026 through the week of 1 April, which is week 14.
        QTest::newRow("a week over the new year") << QDate(2025, 12, 29) << QDate(2026, 4, 1) << int(PeriodStep::Week) << 14
                                                  << "KW 1/2026";
        QTest::newRow("two years") << QDate(2025, 1, 15) << QDate(2026, 12, 31) << int(PeriodStep::Month) << 24 << "01/2025";
        QTest::newRow("ten years") << QDate(2017, 6, 1) << QDate(2026, 5, 31) << int(PeriodStep::Year) << 10 << "2017";
    }
    void periodAxis()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, step);
        QFETCH(int, buckets);
        QFETCH(QString, firstLabel);
        const PeriodStep s = periodStepFor(from, to);
        QCOMPARE(int(s), step);
        const QList<PeriodBucket> list = periodBuckets(from, to, s);
        QCOMPARE(list.size(), buckets);
        QCOMPARE(list.first().label, firstLabel);
        // The first bucket may begin before "from", as the week of 29 December does for 1 January.
        // The last bucket must be the one that holds "to".
        QVERIFY(list.first().start <= from && bucketStart(to, s) == list.last().start);
    }

    // Instead of empty axes a German word, and never an error message; the species is bound, so a
    // quote in it is only a species that is not there.
    void emptyStates_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("species");
        // Semicolon-separated SQL run before the tab reads; it changes the schema or the classes
        // for this row.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("word");
        QTest::newRow("empty list") << QStringList{} << QString() << QString() << "Keine Fuhre in der Liste.";
        QTest::newRow("industrial wood only") << QStringList{"IH-0815"} << QString() << QString()
                                              << "Keine Stämme in den gewählten Fuhren.";
        QTest::newRow("species not in the truckload") << QStringList{"4711"} << "BU" << QString()
                                                      << "Keine Stämme der Holzart BU in den gewählten Fuhren.";
        // The text is passed as a bound value, so it is matched as a plain code, and the message
        // repeats it verbatim.
        QTest::newRow("species with a quote") << QStringList{"4711"} << "FI' or ''='" << QString()
                                              << "Keine Stämme der Holzart FI' or ''=' in den gewählten Fuhren.";
        QTest::newRow("no diameter class") << QStringList{"4711", "4712"} << QString()
                                           << "delete from STAERKEKLASSE; drop view xFPQUAL; drop view xFP_HA_Q"
                                           << "Keine Stärkeklassen angelegt";
        QTest::newRow("class view refers to a dropped view") << QStringList{"4711"} << QString()
                                                             << "drop view xFP_HA_Q" << "ist fehlerhaft";
        QTest::newRow("class view without the class pairs") << QStringList{"4711"} << "FI"
                                                            << "drop view xFPQUAL; create view xFPQUAL as select 1 as FF_ID"
                                                            << "ist fehlerhaft";
    }
    void emptyStates()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, species);
        QFETCH(QString, change);
        QFETCH(QString, word);
        // Schema changes happen in a transaction that is rolled back afterwards.
        execOrThrow(db(), QStringLiteral("begin"));
        // Empty parts are skipped, so an empty change runs no statement.
        for (const QString &statement : change.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            execOrThrow(db(), statement);
        EvaluationChartsTab tab;
        // Shown and sized so that isVisible below can be true for the label.
        tab.resize(1000, 700);
        tab.show();
        tab.showTruckloads(ids(numbers), species, QDate(2026, 3, 1), QDate(2026, 3, 3));
        // Rolled back after the tab has read, so the checks see the state from the changed schema.
        // The next row starts from the unchanged database.
        execOrThrow(db(), QStringLiteral("rollback"));
        QVERIFY2(tab.emptyText().contains(word), qPrintable(tab.emptyText()));
        QVERIFY(tab.charts().isEmpty());
        // With no charts there is no picture either.
        QVERIFY(tab.chartsImage().isNull());
        QVERIFY(m_interaction.errors.isEmpty());
        const auto label = tab.findChild<QLabel *>();
        QVERIFY(label);
        // Passes only if some visible label shows exactly the empty text, not just any label.
        bool wordVisible = false;
        for (QLabel *l : tab.findChildren<QLabel *>())
            wordVisible = wordVisible || (l->isVisible() && l->text() == tab.emptyText());
        QVERIFY(wordVisible);
    }

    // The charts as a PNG picture, a PDF with the charts' German text, and on the clipboard; a file
    // that cannot be written is reported as false.
    void writesPictureAndPdf()
    {
        EvaluationChartsTab tab;
        tab.resize(1000, 700);
        tab.show();
        // Waits until the window is exposed, so grabbing and rendering have a real surface.
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // Comparing against the count from before shows that showTruckloads entered the busy
        // state. A depth of 0 afterwards means every entry was left again.
        const int busyBefore = m_interaction.busyCount;
        tab.showTruckloads(ids({"4711", "4712"}), QStringLiteral("Alle"), QDate(2026, 3, 1), QDate(2026, 3, 4));
        QVERIFY(m_interaction.busyCount > busyBefore);
        QCOMPARE(m_interaction.busyDepth, 0);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("grafik.png"));
        const QString pdf = dir.filePath(QStringLiteral("grafik.pdf"));
        QVERIFY(tab.writePng(png));
        const QImage image(png);
        QVERIFY(!image.isNull());
        // The picture must be larger than 800 by 500 pixels.
        QVERIFY(image.width() > 800 && image.height() > 500);
        QVERIFY(tab.writePdf(pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the header "%PDF-".
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        const QString text = pdfText(pdf);
        for (const QString &expected : {QStringLiteral("2 Fuhren, Holzart: Alle"), QStringLiteral("Volumen je Stärkeklasse"),
                                        QStringLiteral("Stück je Stärkeklasse"), QStringLiteral("Volumen je Holzart"),
                                        QStringLiteral("Volumen je Tag"), QStringLiteral("Qualität B")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The "missing" folder is never created inside the temporary dir, so both writes fail and
        // return false.
        QVERIFY(!tab.writePng(dir.filePath(QStringLiteral("missing/grafik.png"))));
        QVERIFY(!tab.writePdf(dir.filePath(QStringLiteral("missing/grafik.pdf"))));
        tab.copyToClipboard();
        // The clipboard must carry an image of the same size as the tab's chart picture.
        QCOMPARE(QGuiApplication::clipboard()->image().size(), tab.chartsImage().size());

        // The picture of the documentation, when asked for.
        const QString screenshot = qEnvironmentVariable("WZX_CHARTS_SCREENSHOT");
        // Written only when the environment variable names a file.
        if (!screenshot.isEmpty())
            QVERIFY(tab.grab().save(screenshot, "PNG"));
    }
};

QTEST_MAIN(TestEvaluationCharts)
#include "tst_evaluation_charts.moc"
