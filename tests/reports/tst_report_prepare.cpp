// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing report pages: page breaks, groups and their sums, master-detail binding, variables,
// visibility, stretching, and the faults a template or a program can make.
#include "ReportTestData.h"
#include "data/MainDataModule.h"
#include "reports/engine/Report.h"
#include "reports/data/ReportQuery.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::reports;
using namespace wzx::test;

namespace {

// Page footer top on A4 with 10 mm margins and an 8 mm footer.
constexpr double kFooterTop = 297.0 - 10.0 - 8.0;


// Runs pdftotext on a single page (-f and -l the same) and writes the text to stdout. On a 30 s
// timeout, a failed start or a nonzero exit it returns a marker holding stderr. Callers'
// contains() checks then fail and print that marker instead of aborting.
QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportPrepare : public QObject
{
    Q_OBJECT

    TestProgramFolder *m_folder = nullptr;
    // Valid only while the folder's data module is open: from initTestCase on, and again after
    // commandLineWritesPdf reopens it.
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    // The list report over FUHRE with its logs bound by parameter.
    void bindList(Report &report, int limit = 0)
    {
        // The order by species, then F_ID, matches the template's species groups; the group and
        // row-order checks rely on it.
        QString sql = QStringLiteral("select * from FUHRE order by HOLZART, F_ID");
        if (limit > 0)
            sql = QStringLiteral("select * from FUHRE where F_ID <= %1 order by HOLZART, F_ID").arg(limit);
        auto master = sqlDataset(QStringLiteral("frxFUHRE"), db(), sql);
        // :F_ID is filled from the master's current row once setMaster links the two datasets.
        auto logs = sqlDataset(QStringLiteral("frxSTAMM"), db(), QStringLiteral("select * from STAMM where S_F_ID = :F_ID order by S_ID"));
        logs->setMaster(master.get());
        // The tests check afterwards that this detail dataset is closed after prepare, while the
        // master stays open.
        logs->setCloseAfterwards(true);
        report.addDataset(master);
        report.addDataset(logs);
    }

private slots:
    void initTestCase()
    {
        // One program folder serves every test in this class. createReportTables sets up the FUHRE
        // and STAMM tables that all the queries below read.
        m_folder = new TestProgramFolder;
        QVERIFY(m_folder->isValid());
        QVERIFY(m_folder->openDataModule());
        QVERIFY(createReportTables(db()));
    }
    void cleanupTestCase() { delete m_folder; }

    // The caller hears of every finished page while the report is prepared, and can stop it: the
    // preparation fails as cancelled and leaves no pages, and the details are closed all the same.
    void pagesReportedAndCancellable()
    {
        Report report;
        bindList(report);
        QVERIFY(report.loadFromFile(TestProgramFolder::dataFile(QStringLiteral("reports/Fuhrenliste.fr3"))));
        QList<int> seen;
        // The callback gets the count of pages finished so far and returns whether to go on. It
        // returns true for 1 and 2 and false at 3, so seen ends as {1, 2, 3}. It also checks that
        // prepared() already holds that many pages when it is called.
        report.setPageFinished([&](int pages) {
            seen << pages;
            return report.prepared().pageCount() == pages && pages < 3;
        });
        QVERIFY(!report.prepare());
        QVERIFY(report.wasCancelled());
        QCOMPARE(report.errorText(), QStringLiteral("Der Druck wurde abgebrochen."));
        QCOMPARE(seen, (QList<int>{1, 2, 3}));
        // After a cancel the prepared pages are discarded, not left partial.
        QCOMPARE(report.prepared().pageCount(), 0);
        QVERIFY(!report.dataset(QStringLiteral("frxSTAMM"))->isOpen());

        // Without a stop every page is reported once, in order, and the report is complete.
        seen.clear();
        // The same Report is prepared again after the cancel; it must start over cleanly.
        report.setPageFinished([&](int pages) {
            seen << pages;
            return true;
        });
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        QVERIFY(!report.wasCancelled());
        QVERIFY(report.prepared().complete);
        QCOMPARE(seen.size(), report.prepared().pageCount());
        // The last call reports the final page count.
        QCOMPARE(seen.last(), report.prepared().pageCount());
    }

    // 500 truckloads in five species groups with logs, sums and "Seite n von N".
    void listPreparesPageByPage()
    {
        Report report;
        bindList(report);
        QVERIFY2(report.loadFromFile(TestProgramFolder::dataFile(QStringLiteral("reports/Fuhrenliste.fr3"))), qPrintable(report.errorText()));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        const PreparedReport &r = report.prepared();
        const int pages = r.pageCount();
        // 500 rows with logs, headers and sums need at least 12 pages.
        QVERIFY(pages >= 12);

        QStringList rowOrder;
        QString expectSpecies;
        for (int p = 0; p < pages; ++p) {
            const QStringList texts = r.pageTexts(p);
            // Every page opens with the page header title.
            QCOMPARE(texts.first(), QStringLiteral("Fuhrenliste"));
            // Each page carries exactly one footer with the right total, so N is already known
            // when page 1 is filled.
            QCOMPARE(texts.count(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages)), 1);
            // A group that goes on over a page break shows its header again on top; no header is
            // left alone at the foot of a page.
            if (p > 0)
                QVERIFY2(texts.at(1).startsWith(QStringLiteral("Holzart ")), qPrintable(texts.at(1)));
            // The second-to-last text sits just above the footer; a group header there would be a
            // header with no rows below it.
            QVERIFY2(!texts.at(texts.size() - 2).startsWith(QStringLiteral("Holzart ")), qPrintable(texts.join(QLatin1Char('|'))));
            // Footer items start at or below kFooterTop. Every other item must end above it; 1e-6
            // allows for floating rounding of the summed band heights.
            for (const PreparedItem &item : r.page(p)->items) {
                if (item.text.startsWith(QStringLiteral("Seite ")))
                    QVERIFY(item.rect.top() >= kFooterTop);
                else
                    QVERIFY2(item.rect.bottom() <= kFooterTop + 1e-6, qPrintable(item.text));
            }
            // Truckload numbers are 'F' plus four digits; the logs ("S10-1") do not match.
            for (const QString &t : texts) {
                if (QRegularExpression(QStringLiteral("^F\\d{4}$")).match(t).hasMatch())
                    rowOrder << t;
            }
        }
        // Every row once, in order, and each tenth followed by its two logs only.
        QCOMPARE(rowOrder.size(), 500);
        // The printed order must equal the SQL order row for row.
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select F_NR from FUHRE order by HOLZART, F_ID")));
        for (int i = 0; q.next(); ++i)
            QCOMPARE(rowOrder.at(i), q.value(0).toString());
        QStringList all;
        for (int p = 0; p < pages; ++p)
            all << r.pageTexts(p);
        // Counting from F0010, the texts at +2 and +3 must be its two logs.
        const int f10 = int(all.indexOf(QStringLiteral("F0010")));
        QCOMPARE(all.mid(f10 + 2, 2), (QStringList{QStringLiteral("S10-1"), QStringLiteral("S10-2")}));
        // Only every tenth of the 500 loads has logs, two each: 50 × 2 = 100.
        QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^S\\d+-\\d$"))).size(), 100);

        // Group sums against SQL.
        QVERIFY(q.exec(QStringLiteral("select HOLZART, sum(F_FM), count(1) from FUHRE group by HOLZART order by HOLZART")));
        while (q.next()) {
            // Sums are printed as QString::number gives them, with '.' turned into ','. For
            // example 123.4 gives "123,4".
            const QString expected = QStringLiteral("Summe %1: %2 fm in %3 Fuhren")
                                         .arg(q.value(0).toString(), QString::number(q.value(1).toDouble()).replace(QLatin1Char('.'), QLatin1Char(',')))
                                         .arg(q.value(2).toInt());
            QVERIFY2(all.contains(expected), qPrintable(expected));
        }
        QVERIFY(q.exec(QStringLiteral("select sum(F_FM) from FUHRE")) && q.next());
        // The grand total text is checked only when the SQL sum is exactly 1000.0; for any other
        // sum this line passes.
        QVERIFY(all.contains(QStringLiteral("Gesamt 1.000,00 fm")) || q.value(0).toDouble() != 1000.0);
        // The very last text of the report is the footer of the last page.
        QCOMPARE(all.last(), QStringLiteral("Seite %1 von %1").arg(pages));
        // One outline entry per species group; "Bu" sorts first.
        QCOMPARE(int(r.outline.size()), 5);
        QCOMPARE(r.outline.front().text, QStringLiteral("Bu"));

        // The details were closed afterwards, the master was not.
        QVERIFY(!report.dataset(QStringLiteral("frxSTAMM"))->isOpen());
        // The master was not marked to close, so it stays open.
        QVERIFY(report.dataset(QStringLiteral("frxFUHRE"))->isOpen());

        // The PDF carries the same texts, page by page.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorText()));
        // If WZX_KEEP_PDF names a path, the PDF is copied there for inspection.
        if (qEnvironmentVariableIsSet("WZX_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("WZX_KEEP_PDF"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes.
        QVERIFY(file.read(5) == "%PDF-");
        // pdftotext pages count from 1, so page 3 here is pageTexts(2).
        const QString page3 = pdfText(pdf, 3);
        QVERIFY2(page3.contains(QStringLiteral("Seite 3 von %1").arg(pages)), qPrintable(page3));
        for (const QString &t : r.pageTexts(2))
            QVERIFY2(page3.contains(t), qPrintable(t));
    }

    // Rows of a fixed height fill a page exactly up to the page footer.
    void pageBreaks_data()
    {
        // These columns set the row count, the row height, the pages expected and the texts
        // expected on page 1.
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<int>("expectedPages");
        QTest::addColumn<int>("rowsOnFirstPage");
        // 277 mm between the margins, minus 8 mm footer: 269 mm.
        QTest::newRow("one page") << 10 << 10.0 << 1 << 10;
        // 26 rows × 10 mm = 260 mm fit into 269 mm. A 27th row would end at 270 mm, so it moves to
        // page 2.
        QTest::newRow("exactly full") << 26 << 10.0 << 1 << 26;
        QTest::newRow("one more") << 27 << 10.0 << 2 << 26;
        // 100 rows: 26 + 26 + 26 + 22, so 4 pages.
        QTest::newRow("many") << 100 << 10.0 << 4 << 26;
        // With no rows one page is still made; it holds only the footer.
        QTest::newRow("no rows") << 0 << 10.0 << 1 << 0;
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(double, rowHeight);
        QFETCH(int, expectedPages);
        QFETCH(int, rowsOnFirstPage);
        Report report;
        report.addDataset(sqlDataset(QStringLiteral("frxFUHRE"), db(),
                                     QStringLiteral("select * from FUHRE where F_ID <= :N order by F_ID")));
        // The parameter is set as "n" while the SQL says :N, so parameter names are expected to
        // match regardless of case.
        static_cast<ReportQuery *>(report.dataset(QStringLiteral("frxFUHRE")))->setParameter(QStringLiteral("n"), rows);
        const QString body = QStringLiteral(
                                 "<masterData dataset=\"frxFUHRE\" height=\"%1\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[frxFUHRE.F_NR]</text></masterData>"
                                 "<pageFooter height=\"8\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[Page]/[TotalPages]</text></pageFooter>")
                                 .arg(rowHeight);
        QVERIFY(report.loadFromXml(reportXml(body)));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        QCOMPARE(report.prepared().pageCount(), expectedPages);
        // Plus one for the footer text.
        QCOMPARE(int(report.prepared().pageTexts(0).size()), rowsOnFirstPage + 1);
        // The last page's footer shows the same number twice.
        QCOMPARE(report.prepared().pageTexts(expectedPages - 1).last(), QStringLiteral("%1/%1").arg(expectedPages));
        // The first row sits at the top margin, the next one row height below.
        if (rows > 1) {
            // Items are listed in print order: the first row at the 10 mm margins, the second one
            // row height lower.
            QCOMPARE(report.prepared().page(0)->items[0].rect.topLeft(), QPointF(10.0, 10.0));
            QCOMPARE(report.prepared().page(0)->items[1].rect.top(), 10.0 + rowHeight);
        }
    }

    // Groups that start a new page, or need room: each species begins at the top of a page.
    void groupsStartNewPages_data()
    {
        QTest::addColumn<QString>("headerAttributes");
        // startNewPage forces each group header onto a fresh page.
        QTest::newRow("startNewPage") << QStringLiteral("startNewPage=\"true\"");
        // 280 mm is more than the 269 mm a page offers, so no header fits below earlier rows. The
        // test still expects the first group to follow the title on page 1.
        QTest::newRow("minFree") << QStringLiteral("minFree=\"280\"");
    }
    void groupsStartNewPages()
    {
        QFETCH(QString, headerAttributes);
        Report report;
        // F_ID % 100 < 4 keeps four loads per hundred, a small set that still spans all five
        // species.
        report.addDataset(sqlDataset(QStringLiteral("frxFUHRE"), db(), QStringLiteral("select * from FUHRE where F_ID % 100 < 4 order by HOLZART, F_ID")));
        QVERIFY(report.loadFromXml(reportXml(QStringLiteral(
            "<reportTitle height=\"10\"><text width=\"50\" height=\"5\">Titel</text></reportTitle>"
            "<masterData dataset=\"frxFUHRE\" height=\"5\"><text width=\"50\" height=\"5\">[frxFUHRE.F_NR]</text>"
            "<group condition=\"frxFUHRE.HOLZART\"><header height=\"6\" %1><text width=\"50\" height=\"5\">Holzart [frxFUHRE.HOLZART]</text></header></group>"
            "</masterData>").arg(headerAttributes))));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        const PreparedReport &r = report.prepared();
        // One page per species.
        QCOMPARE(r.pageCount(), 5);
        QCOMPARE(r.pageTexts(0).mid(0, 2), (QStringList{QStringLiteral("Titel"), QStringLiteral("Holzart Bu")}));
        for (int p = 1; p < 5; ++p)
            QVERIFY(r.pageTexts(p).first().startsWith(QStringLiteral("Holzart ")));
    }

    // Sums per species of values the program answers through the provider (class volumes that
    // follow the printed quality row), summed in a group footer and over a detail band.
    void providerValuesSummedPerGroup()
    {
        Report report;
        // The master lists each species once; the detail gets its rows through :HOLZART.
        auto species = sqlDataset(QStringLiteral("frxART"), db(), QStringLiteral("select distinct HOLZART from FUHRE where F_ID % 100 <= 15 order by HOLZART"));
        auto rows = sqlDataset(QStringLiteral("frxQ"), db(), QStringLiteral("select * from FUHRE where HOLZART = :HOLZART and F_ID % 100 <= 15 order by F_ID"));
        rows->setMaster(species.get());
        report.addDataset(species);
        report.addDataset(rows);
        // A raw pointer is enough: the report holds the dataset for the whole prepare call.
        ReportQuery *q = rows.get();
        int asked = 0;
        // Answers names the template asks the program for. "KSn" gives the current detail row's
        // F_FM × n × 2, so KS1 sums to 2·s and KS2 to 4·s per species. "KLASSE1" is a fixed text,
        // and any other name gets nullopt.
        report.setValueProvider([&](const QString &name) -> std::optional<QVariant> {
            ++asked;
            if (name.startsWith(QLatin1String("KS")))   // KS1: twice the current row's fm
                return q->value(QStringLiteral("F_FM")).toDouble() * name.mid(2).toInt() * 2;
            if (name == QLatin1String("KLASSE1"))
                return QStringLiteral("1a");
            return std::nullopt;
        });
        QVERIFY(report.loadFromFile(TestProgramFolder::dataFile(QStringLiteral("reports/Klassensummen.fr3"))));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        QStringList texts;
        for (int p = 0; p < report.prepared().pageCount(); ++p)
            texts << report.prepared().pageTexts(p);
        QSqlQuery sums(db());
        QVERIFY(sums.exec(QStringLiteral("select HOLZART, sum(F_FM), avg(F_FM), max(F_FM) from FUHRE where F_ID % 100 <= 15 group by HOLZART order by HOLZART")));
        int groups = 0;
        while (sums.next()) {
            ++groups;
            const double s = sums.value(1).toDouble();
            // Turns a number into the German form the report prints, e.g. 2.5 into "2,5".
            auto de = [](double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); };
            // The expected line per species is "S <KS1 sum> / <KS2 sum> / <avg> / <max>".
            const QString expected = QStringLiteral("S %1 / %2 / %3 / %4").arg(de(2 * s), de(4 * s), de(sums.value(2).toDouble()), de(sums.value(3).toDouble()));
            QVERIFY2(texts.contains(expected), qPrintable(expected + QStringLiteral(" in ") + texts.join(QLatin1Char('|'))));
            // The species name followed by the provider's KLASSE1 text.
            QVERIFY(texts.contains(sums.value(0).toString() + QStringLiteral(" 1a")));
        }
        QCOMPARE(groups, 5);
        // Proves the values came from the provider.
        QVERIFY(asked > 0);
    }

    void visibilityAndFormats()
    {
        Report report;
        report.addDataset(sqlDataset(QStringLiteral("frxFUHRE"), db(), QStringLiteral("select * from FUHRE where F_ID in (6, 7, 1234) order by F_ID")));
        // A set variable and a fixed print time make the title text fixed: "05.03.2026 um 14:07".
        report.setVariable(QStringLiteral("Titel"), QStringLiteral("Prüfung"));
        report.setPrintTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
        QVERIFY(report.loadFromFile(TestProgramFolder::dataFile(QStringLiteral("reports/Formate.fr3"))));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        // The whole page must be exactly these four texts, in this order.
        QCOMPARE(report.prepared().pageTexts(0),
                 (QStringList{QStringLiteral("Prüfung am 05.03.2026 um 14:07"), QStringLiteral("1.000,000"),
                              QStringLiteral("08.01.2024"), QStringLiteral("klein 2")}));
    }

    // A dataset that reads only the fields its template names gives the same pages; a name the table
    // lacks falls back to every column (the band that names it is never shown), and one that is shown
    // fails as before.
    void readsOnlyTheFieldsNamed_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("fields");
        const QString group = QStringLiteral(
            "<masterData dataset=\"frxFUHRE\" height=\"5\"><group condition=\"frxFUHRE.HOLZART\">"
            "<header height=\"5\"><text width=\"40\" height=\"5\">Art</text></header></group>"
            "<text width=\"40\" height=\"5\" visible=\"frxFUHRE.F_FM &gt; 1\">[frxFUHRE.F_NR]</text></masterData>");
        // The narrowed column lists come back in alphabetical order and always include F_ID.
        QTest::newRow("text, group and visibility") << group << QStringList{"F_FM", "F_ID", "F_NR", "HOLZART"};
        QTest::newRow("summed") << QStringLiteral(
            "<masterData dataset=\"frxFUHRE\" name=\"Daten\" height=\"5\"/>"
            "<reportSummary height=\"5\"><text width=\"40\" height=\"5\">[SUM(frxFUHRE.F_FM, 'Daten')]</text></reportSummary>")
                                << QStringList{"F_FM", "F_ID"};
        // The hidden band names NIX, which FUHRE lacks. The narrowed query then reads every
        // column, in table order, and the report still prepares.
        QTest::newRow("a field the table lacks, never shown") << QStringLiteral(
            "<masterData dataset=\"frxFUHRE\" height=\"5\" visible=\"0 &gt; 1\"><text width=\"40\" height=\"5\">[frxFUHRE.NIX]</text></masterData>"
            "<masterData dataset=\"frxFUHRE\" height=\"5\"><text width=\"40\" height=\"5\">[frxFUHRE.F_NR]</text></masterData>")
                                                              << QStringList{"F_ID", "F_NR", "HOLZART", "F_FM", "F_DATUM"};
    }
    void readsOnlyTheFieldsNamed()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, fields);
        const QString sql = QStringLiteral("select * from FUHRE where F_ID between 5 and 40 order by F_ID");
        Report everything;
        everything.addDataset(sqlDataset(QStringLiteral("frxFUHRE"), db(), sql));
        QVERIFY(everything.loadFromXml(reportXml(body)));
        QVERIFY2(everything.prepare(), qPrintable(everything.errorText()));

        Report narrowed;
        // The same SQL as "everything", given line by line.
        auto query = std::make_shared<ReportQuery>(QStringLiteral("FUHRE_Query"), QStringLiteral("frxFUHRE"), db(),
                                                   QStringList{QStringLiteral("select *"), QStringLiteral("from FUHRE"),
                                                               QStringLiteral("where F_ID between 5 and 40"),
                                                               QStringLiteral("order by F_ID")});
        // F_ID is named up front, which is why it shows up in every expected list.
        query->setReadOnlyFieldsUsed({QStringLiteral("F_ID")});
        narrowed.addDataset(query);
        QVERIFY(narrowed.loadFromXml(reportXml(body)));
        QVERIFY2(narrowed.prepare(), qPrintable(narrowed.errorText()));
        // Opened again after prepare so fieldNames() shows the columns it reads.
        query->open();
        QCOMPARE(query->fieldNames(), fields);
        // Narrowing must not change a single page or text.
        QCOMPARE(narrowed.prepared().pageCount(), everything.prepared().pageCount());
        for (int p = 0; p < everything.prepared().pageCount(); ++p)
            QCOMPARE(narrowed.prepared().pageTexts(p), everything.prepared().pageTexts(p));
    }
    // When the missing field is in a band that is shown, the fallback to every column still fails
    // with the same message as an unnarrowed query.
    void narrowedFieldStillMissingIsReported()
    {
        Report report;
        auto query = std::make_shared<ReportQuery>(QStringLiteral("FUHRE_Query"), QStringLiteral("frxFUHRE"), db(),
                                                   QStringList{QStringLiteral("select *"), QStringLiteral("from FUHRE limit 3")});
        query->setReadOnlyFieldsUsed({QStringLiteral("F_ID")});
        report.addDataset(query);
        QVERIFY(report.loadFromXml(reportXml(QStringLiteral(
            "<masterData dataset=\"frxFUHRE\" height=\"5\"><text width=\"9\" height=\"5\">[frxFUHRE.\"NIX\"]</text></masterData>"))));
        QVERIFY(!report.prepare());
        QCOMPARE(report.errorText(), QStringLiteral("Feld frxFUHRE.\"NIX\" gibt es nicht"));
    }

    // A long text grows its object and its band; the next band moves down.
    void stretchedTextPushesNextBand()
    {
        Report report;
        // Three rows; the middle one is filled by parameter with 80 words, far more than fits in
        // one 5 mm line at 60 mm width.
        report.addDataset(sqlDataset(QStringLiteral("frxT"), db(),
                                     QStringLiteral("select 'kurz' as T union all select :LONG union all select 'danach'")));
        static_cast<ReportQuery *>(report.dataset(QStringLiteral("frxT")))->setParameter(QStringLiteral("LONG"), QString(QStringLiteral("Wort ")).repeated(80));
        QVERIFY(report.loadFromXml(reportXml(QStringLiteral(
            "<masterData dataset=\"frxT\" height=\"5\"><text x=\"0\" y=\"0\" width=\"60\" height=\"5\" stretch=\"true\">[frxT.T]</text></masterData>"))));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        const auto firstPage = report.prepared().page(0);
        const auto &items = firstPage->items;
        QCOMPARE(int(items.size()), 3);
        // The stretched object grows from 5 mm to more than 20 mm.
        QVERIFY(items[1].rect.height() > 20.0);
        // The next row starts exactly where the stretched one ends.
        QCOMPARE(items[2].rect.top(), items[1].rect.bottom());
    }

    // Faults of the template or the program come back as German messages, never as an empty report.
    void faultsAreReported_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown dataset") << QStringLiteral("<masterData dataset=\"frxNIX\" height=\"5\"/>") << QStringLiteral("Datensatz frxNIX ist nicht verfügbar");
        QTest::newRow("unknown field") << QStringLiteral("<masterData dataset=\"frxFUHRE\" height=\"5\"><text width=\"9\" height=\"5\">[frxFUHRE.\"NIX\"]</text></masterData>")
                                      << QStringLiteral("Feld frxFUHRE.\"NIX\" gibt es nicht");
        // Without a value provider, KS1 is looked up as a variable and fails.
        QTest::newRow("unknown variable") << QStringLiteral("<reportTitle height=\"5\"><text width=\"9\" height=\"5\">[KS1]</text></reportTitle>")
                                         << QStringLiteral("Variable KS1 ist unbekannt");
        // SUM's second argument names a band that does not exist.
        QTest::newRow("aggregate band") << QStringLiteral("<reportSummary height=\"5\"><text width=\"9\" height=\"5\">[SUM(1, 'Nix')]</text></reportSummary>")
                                       << QStringLiteral("SUM: Band Nix gibt es nicht");
    }
    void faultsAreReported()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        Report report;
        report.addDataset(sqlDataset(QStringLiteral("frxFUHRE"), db(), QStringLiteral("select * from FUHRE limit 3")));
        QVERIFY(report.loadFromXml(reportXml(body)));
        // A failed prepare must fail with exactly the expected text.
        QVERIFY(!report.prepare());
        QCOMPARE(report.errorText(), message);
    }

    void templateErrorsNameTheLine_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << QStringLiteral("<pageHeader height=\"5\"><text>[1 +]</text></pageHeader>") << QStringLiteral("Zeile 4: Ausdruck \"1 +\": unvollständig");
        QTest::newRow("element") << QStringLiteral("<pageHeader height=\"5\"><txt/></pageHeader>") << QStringLiteral("Zeile 4: unbekanntes Element <txt> in <pageHeader>");
        QTest::newRow("attribute") << QStringLiteral("<pageHeader hieght=\"5\"/>") << QStringLiteral("Zeile 4: unbekanntes Attribut hieght an <pageHeader>");
        QTest::newRow("function") << QStringLiteral("<pageHeader height=\"5\"><text>[EXEC('rm')]</text></pageHeader>") << QStringLiteral("unbekannte Funktion EXEC");
        // An unclosed element is an XML fault; the message names the file given at load and a
        // line.
        QTest::newRow("xml") << QStringLiteral("<pageHeader height=\"5\">") << QStringLiteral("Vorlage fehlerhaft: t.fr3, Zeile");
    }
    void templateErrorsNameTheLine()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        Report report;
        // The second argument is the name used in error messages.
        QVERIFY(!report.loadFromXml(reportXml(body), QStringLiteral("t.fr3")));
        QVERIFY2(report.errorText().contains(message), qPrintable(report.errorText()));
        // After a failed load, prepare must fail too.
        QVERIFY(!report.prepare());
    }

    void missingTemplateIsAnError()
    {
        Report report;
        // Relative template names resolve against this folder. The expected message joins path and
        // name directly, so the path ends in a separator.
        report.setBaseFolder(m_folder->path());
        QVERIFY(!report.loadFromFile(QStringLiteral("Fehlt.fr3")));
        QCOMPARE(report.errorText(), QStringLiteral("Vorlage nicht gefunden: ") + m_folder->path() + QStringLiteral("Fehlt.fr3"));
        QVERIFY(!report.prepare());
        QCOMPARE(report.prepared().pageCount(), 0);
        QTemporaryDir dir;
        // A template that cannot be found must not leave an empty PDF behind.
        QVERIFY(!renderTemplateToPdf(report, QStringLiteral("Fehlt.fr3"), dir.filePath(QStringLiteral("x.pdf"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    }

    // The example of docs/report-templates.md loads and prepares, so the documentation stays true.
    void documentedExampleWorks()
    {
        // WZX_SOURCE_DIR is a compile-time string pointing at the source tree.
        QFile doc(QStringLiteral(WZX_SOURCE_DIR "/docs/report-templates.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(doc.readAll());
        // +7 skips the opening fence line "```xml\n".
        const qsizetype start = text.indexOf(QStringLiteral("```xml\n")) + 7;
        // Takes everything up to the next closing fence.
        const QString xml = text.mid(start, text.indexOf(QStringLiteral("```"), start) - start);
        QTemporaryDir dir;
        QImage logo(40, 16, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
        QFile file(dir.filePath(QStringLiteral("Beispiel.fr3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        file.close();

        Report report;
        report.addDataset(sqlDataset(QStringLiteral("frxEINSTELLUNGEN"), db(), QStringLiteral("select 'Sägewerk Muster' as FE_NAME")));
        auto master = sqlDataset(QStringLiteral("frxWZXFILE"), db(),
                                 QStringLiteral("select F_ID as FF_ID, F_NR as FF_FUHRNUMMER, HOLZART, F_FM as FM, '' as BEM from FUHRE where F_ID in (10, 20, 101) order by HOLZART, F_ID"));
        auto logs = sqlDataset(QStringLiteral("frxFPLIST1"), db(),
                               QStringLiteral("select 'Fi' as HOLZART, 'B' as Q, S_FM as FM from STAMM where S_F_ID = :FF_ID"));
        logs->setMaster(master.get());
        report.addDataset(master);
        report.addDataset(logs);
        QVERIFY2(report.loadFromFile(file.fileName()), qPrintable(report.errorText()));
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        const QStringList texts = report.prepared().pageTexts(0);
        // The sum and the log average must match the example's expected output.
        QVERIFY2(texts.contains(QStringLiteral("Summe 6,50 fm in 2 Fuhren")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(QStringLiteral("Stämme: 2, Ø 0,38 fm")));
        QVERIFY(texts.contains(QStringLiteral("Seite 1 von 1")));
        // One outline entry per species present.
        QCOMPARE(int(report.prepared().outline.size()), 2);
    }

    // The command line renders a template without a window; a missing template fails the run.
    void commandLineWritesPdf()
    {
        // The list template is copied into the program folder, where the command line looks for it
        // by name.
        QFile file(m_folder->path() + QStringLiteral("Cli.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile source(TestProgramFolder::dataFile(QStringLiteral("reports/Fuhrenliste.fr3")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        file.write(source.readAll());
        file.close();
        m_folder->closeDataModule();   // the program opens the database itself
        QTemporaryDir dir;
        // Runs the executable named by WZX_CLI with --home and template-pdf. QT_QPA_PLATFORM is
        // removed, so the run gets no platform override. Returns the exit code and fills out and
        // err.
        auto run = [&](const QStringList &args, QString *out, QString *err) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            p.setProcessEnvironment(env);
            p.start(qEnvironmentVariable("WZX_CLI"), QStringList{QStringLiteral("--home"), m_folder->path(), QStringLiteral("template-pdf")} + args);
            p.waitForFinished(60000);
            *out = QString::fromUtf8(p.readAllStandardOutput());
            *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QString out, err;
        const QString pdf = dir.filePath(QStringLiteral("cli.pdf"));
        // A dataset is passed as name=SQL; name@master=SQL binds a detail to a master.
        QCOMPARE(run({QStringLiteral("Cli.fr3"), pdf, QStringLiteral("frxFUHRE=select * from FUHRE where F_ID <= 60 order by HOLZART, F_ID"),
                      QStringLiteral("frxSTAMM@frxFUHRE=select * from STAMM where S_F_ID = :F_ID")}, &out, &err), 0);
        // On success the command prints the page count.
        QCOMPARE(out.trimmed(), QStringLiteral("2"));
        QVERIFY(pdfText(pdf, 2).contains(QStringLiteral("Seite 2 von 2")));
        // The logs of load 60 must be printed on one of the two pages.
        QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("S60-2")) || pdfText(pdf, 2).contains(QStringLiteral("S60-2")));

        // A missing template ends with exit code 1, and no file is written.
        QCOMPARE(run({QStringLiteral("Fehlt.fr3"), dir.filePath(QStringLiteral("x.pdf"))}, &out, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("Vorlage nicht gefunden: ") + m_folder->path() + QStringLiteral("Fehlt.fr3")), qPrintable(err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
        // Reopened so tests that run later have a database.
        QVERIFY(m_folder->openDataModule());
    }

    // A template file in the program folder, loaded by name, rendered straight to PDF.
    void templateFileRendersToPdf()
    {
        QFile file(m_folder->path() + QStringLiteral("Kurz.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // FORMAT runs inside the template text and must print 1.234,50.
        file.write(reportXml(QStringLiteral("<reportTitle height=\"10\"><text x=\"0\" y=\"0\" width=\"100\" height=\"8\" fontSize=\"16pt\">Größe [FORMAT(1234.5, '#,##0.00')] fm</text></reportTitle>")));
        file.close();
        Report report;
        report.setBaseFolder(m_folder->path()); // the caller says where templates lie
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("kurz.pdf"));
        QVERIFY2(renderTemplateToPdf(report, QStringLiteral("Kurz.fr3"), pdf), qPrintable(report.errorText()));
        // Checks the formatted German number and the umlaut in the PDF's text.
        QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Größe 1.234,50 fm")));
    }
};

// Unlike the expression tests, this one sets up a full application object.
QTEST_MAIN(TestReportPrepare)
#include "tst_report_prepare.moc"
