// SPDX-License-Identifier: GPL-3.0-or-later
// The report engine on a list of about 100 pages: 4,200 truckloads in five species groups with
// group sums, a detail of two logs under every tenth truckload and "Seite n von N". Measures
// preparing the pages (datasets read, bands laid out, texts measured), writing them to PDF, and
// painting one page for the preview at 100 %. Prints medians of several runs.
#include "reports/engine/Report.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/data/ReportQuery.h"
#include "support/BenchRuns.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace wzx::reports;
using wzx::bench::median;
using wzx::ReportQuery;

namespace {

// The master rows are grouped by HOLZART, each group with a header and a footer holding SUM and
// COUNT. Each truckload has its logs from frxSTAMM beneath it, and the report ends with a grand
// sum. The page footer needs the total page count, so all pages must be laid out before it can be
// filled.
const char *kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Fuhrenliste">
  <page paper="A4" margins="10"/>
  <pageHeader height="10"><text x="0" y="0" width="190" height="6" bold="true">Fuhrenliste</text></pageHeader>
  <masterData name="Fuhre" dataset="frxFUHRE" height="5">
    <group condition="[frxFUHRE.HOLZART]">
      <header height="7" outline="[frxFUHRE.HOLZART]"><text x="0" y="1" width="100" height="5">Holzart [frxFUHRE."HOLZART"]</text></header>
      <footer height="6"><text x="0" y="0" width="190" height="5" format="#,##0.00">Summe [SUM(frxFUHRE.F_FM)] fm in [COUNT()] Fuhren</text></footer>
    </group>
    <text x="0" y="0" width="30" height="5">[frxFUHRE.F_NR]</text>
    <text x="30" y="0" width="30" height="5" align="right" format="0.00">[frxFUHRE.F_FM]</text>
    <text x="60" y="0" width="40" height="5">[FORMATDATE(frxFUHRE.F_DATUM, 'dd.MM.yyyy')]</text>
    <text x="100" y="0" width="90" height="5" stretch="true">[frxFUHRE.F_BEM]</text>
    <detailData name="Stamm" dataset="frxSTAMM" height="4">
      <text x="10" y="0" width="40" height="4">[frxSTAMM.S_NR]</text>
      <text x="50" y="0" width="30" height="4" align="right" format="0.000">[frxSTAMM.S_FM]</text>
    </detailData>
  </masterData>
  <reportSummary height="8"><text x="0" y="1" width="190" height="5" format="#,##0.00">Gesamt [SUM(frxFUHRE.F_FM)] fm</text></reportSummary>
  <pageFooter height="8"><text x="0" y="2" width="190" height="5" align="right">Seite [Page] von [TotalPages]</text></pageFooter>
</report>
)";

// Every setup statement must succeed. A failure prints the driver's error and ends the program
// with exit code 1.
void exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(q.lastError().text()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used unless one is set, so the benchmark runs without a display
    // while QGuiApplication still provides fonts for measuring texts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int truckloads = 4200;
    const int runs = 7;
    QTemporaryDir dir;
    // The SQLite file lies in the temporary folder, which is removed when dir goes out of scope at
    // the end of main.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(dir.filePath(QStringLiteral("report.db")));
    db.open();
    exec(db, QStringLiteral("create table FUHRE (F_ID integer primary key, F_NR text, HOLZART text, F_FM real, F_DATUM integer, F_BEM text)"));
    exec(db, QStringLiteral("create table STAMM (S_ID integer primary key, S_F_ID integer, S_NR text, S_FM real)"));
    // A recursive CTE numbers 1 to 4200. For i=42, F_NR is F00042. HOLZART picks two characters at
    // 1 + 2 * ((i-1)*5/4200) in integer arithmetic: i=840 gives 0, position 1; i=841 gives 1,
    // position 3. That makes five groups of 840 truckloads. F_FM cycles through 1.0 to 4.0,
    // F_DATUM through 28 consecutive values, and every 50th truckload gets a remark, 84 in all.
    exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1)"
                            " insert into FUHRE select i, printf('F%05d', i), substr('BuEiFiKiTa', 1 + 2 * ((i - 1) * 5 / %1), 2),"
                            " (i % 7) * 0.5 + 1, 20240101 + (i % 28), case when i % 50 = 0 then 'Bemerkung ' || i else '' end from n")
                 .arg(truckloads));
    // Every tenth truckload gets two logs of 0.25 and 0.5: 420 truckloads and 840 logs in all.
    exec(db, QStringLiteral("insert into STAMM (S_F_ID, S_NR, S_FM) select F_ID, 'S' || F_ID || '-1', 0.25 from FUHRE where F_ID % 10 = 0"
                            " union all select F_ID, 'S' || F_ID || '-2', 0.5 from FUHRE where F_ID % 10 = 0"));
    // The index serves the detail's lookup by S_F_ID, which runs once per truckload.
    exec(db, QStringLiteral("create index STAMM_F on STAMM (S_F_ID)"));

    Report report;
    // The master is ordered by HOLZART first, so each group's rows arrive together for the group
    // condition.
    auto master = std::make_shared<ReportQuery>(QStringLiteral("frxFUHRE"), db, QStringLiteral("select * from FUHRE order by HOLZART, F_ID"));
    auto logs = std::make_shared<ReportQuery>(QStringLiteral("frxSTAMM"), db, QStringLiteral("select * from STAMM where S_F_ID = :F_ID order by S_ID"));
    // setMaster links the log dataset to the truckload dataset as its master.
    logs->setMaster(master.get());
    master->setCloseAfterwards(true);   // every run reads the master again
    report.addDataset(master);
    report.addDataset(logs);
    // A template that fails to load ends the program with exit code 1 before anything is timed.
    if (!report.loadFromXml(kTemplate)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
        return 1;
    }
    QList<double> prepare, pdf, paint;
    int pages = 0;
    // Each run times three steps separately: preparing the pages, exporting them to the same PDF
    // file, and painting one page.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        if (!report.prepare()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
            return 1;
        }
        prepare << t.nsecsElapsed() / 1e6;
        // The page count is kept from the last run. It divides the prepare median and chooses the
        // painted page.
        pages = report.prepared().pageCount();

        t.restart();
        report.exportToPdf(dir.filePath(QStringLiteral("liste.pdf")));
        pdf << t.nsecsElapsed() / 1e6;

        // 794 × 1123 pixels is A4 (210 × 297 mm) at 96 dpi: 210 × 96 / 25.4 ≈ 793.7. The scale 96
        // / 25.4 ≈ 3.78 pixels per millimetre matches it. The white fill counts in the paint time.
        QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
        t.restart();
        image.fill(Qt::white);
        QPainter painter(&image);
        // The middle page is painted: index 50 when there are 100 pages.
        paintPage(painter, *report.prepared().page(pages / 2), 96.0 / 25.4);
        painter.end();
        paint << t.nsecsElapsed() / 1e6;
    }
    // The detail's runs alone, once per truckload: through ReportQuery (the dataset layer's
    // statement, prepared once, rebound and run again) and, for comparison, through a QSqlQuery
    // prepared once and run again, the way the dataset ran before.
    QList<double> detailRuns, detailRunsQt;
    for (int run = 0; run < runs; ++run) {
        // A new ReportQuery is made in each run from the log dataset's statement text.
        ReportQuery detail(QStringLiteral("frxSTAMM"), db, logs->text());
        QElapsedTimer t;
        t.start();
        for (int id = 1; id <= truckloads; ++id) {
            detail.setParameter(QStringLiteral("F_ID"), id);
            detail.open();
        }
        detailRuns << t.nsecsElapsed() / 1e6;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(logs->text());
        t.restart();
        for (int id = 1; id <= truckloads; ++id) {
            query.bindValue(QStringLiteral(":F_ID"), id);
            query.exec();
            // Every column of every row is fetched.
            while (query.next())
                for (int c = 0; c < query.record().count(); ++c)
                    query.value(c);
        }
        detailRunsQt << t.nsecsElapsed() / 1e6;
    }
    std::printf("report_prepare: %d truckloads, %d pages\n", truckloads, pages);
    // The per-page figure divides the prepare median by the last run's page count.
    std::printf("  prepare all pages      %8.1f ms  (%.2f ms per page)\n", median(prepare), median(prepare) / pages);
    std::printf("  write PDF              %8.1f ms\n", median(pdf));
    std::printf("  paint one page (100%%)  %8.2f ms\n", median(paint));
    std::printf("  detail runs, %d (ReportQuery)      %8.1f ms\n", truckloads, median(detailRuns));
    std::printf("  the same through QSqlQuery, as before %8.1f ms\n", median(detailRunsQt));
    return 0;
}
