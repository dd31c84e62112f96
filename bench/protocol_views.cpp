// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol views' statements on a real receiver's database: N sawmill truckloads of 100 logs (or,
// with --family industrial, N industrial-wood truckloads of 100 positions) imported by the real import
// (bench/support/BenchDatabase, cached between runs). Every list,
// filter and tab statement runs as the view runs it (a TQuery: open, which reads the first chunk, and
// the row count), the class sums and the FM rows as the printouts read them (every row), and an
// import file of 100 truckloads is deleted. Beside each, the statement as first written (the lists'
// head values picked by the truckload alone, the class views and FM with a sub-select per value) on
// the same database, as temporary views. The industrial-wood family has no class sums, FM rows or
// printouts of chosen truckloads; its lists and tabs are measured. Prints medians in milliseconds as
// table rows.
//
//   bench_protocol_views CACHE_FOLDER [--truckloads 1000,10000] [--runs 5] [--family sawmill|industrial]
//                        [--plans yes]   (the lists' query plans, nothing timed)
//                        [--server URL]  (the same lists and tabs also on a PostgreSQL server: the database
//                                         is moved there as "database transfer" moves it, rows "server: ...")
#include "support/BenchDatabase.h"

#include "../tests/views/GroupedLists.h"
#include "../tests/views/SubSelectViews.h"
#include "common/ProgramPaths.h"
#include "data/ClassViews.h"
#include "data/ContainsMatch.h"
#include "data/Database.h"
#include "data/DatabaseTransfer.h"
#include "data/ImportFileDeletion.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "import/ImportFeedback.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "reports/data/PrintQueries.h"
#include "views/ClassQueries.h"
#include "views/SawmillQueries.h"
#include "support/SilentFeedback.h"
#include "support/BenchRuns.h"
#include "support/QueryPlans.h"
#include "support/BenchServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace wzx;
using bench::SilentFeedback;
namespace saw = wzx::views::sawmill;

namespace {

// Runs per measurement. main replaces it with the --runs value, and every median in the file uses
// it, the delete loop's included.
int g_runs = 5;
bool g_plans = false;   // --plans yes: print the lists' query plans instead of timing them
QUrl g_server;          // --server URL: measure the lists and tabs on the server too
bool g_onServer = false; // the rows now measured are the server's: no statements as first written there

// Hands the work, and an optional step run before each timing, to bench::medianMs with the global
// run count, so every measurement takes the same number of runs.
double medianMs(const std::function<void()> &work, const std::function<void()> &before = {})
{
    return bench::medianMs(g_runs, work, before);
}

// Callers pass -1 as asWritten where there is no statement as first written or the rows are the
// server's. Server rows get the "server: " prefix so both databases' rows can share one table.
void row(const char *what, int truckloads, double asWritten, double now, long long rows)
{
    const QByteArray label = g_onServer ? QByteArray("server: ") + what : QByteArray(what);
    bench::printRow(label.constData(), truckloads, asWritten, now, rows);
}

// As the view runs a list or tab: open (the first chunk) and the row count.
long long runAsView(const QSqlDatabase &db, const QStringList &sql, const QStringList &filter, const QVariantMap &params)
{
    TQuery q(db);
    q.setSql(sql);
    // Filter lines are set only when there are some; the tabs and the unfiltered lists pass an
    // empty list.
    if (!filter.isEmpty())
        q.setFilterSql(filter);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParamValue(it.key(), it.value());
    q.open();
    return q.recordCount();
}

// As a printout reads: every row.
long long readAll(const QSqlDatabase &db, const QString &sql)
{
    // Forward-only, so Qt need not keep the rows for scrolling back while they are stepped through
    // once.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failing statement throws SqlError carrying its text instead of returning a count.
    if (!q.exec(sql))
        throw SqlError(sql);
    long long n = 0;
    while (q.next())
        ++n;
    return n;
}

// Joins the first count ids with commas for an in-list, or all of them if ids is shorter: ids
// {7,9,12} with count 50 give "7,9,12".
QString idList(const QList<qint64> &ids, qsizetype count)
{
    QStringList parts;
    for (qsizetype i = 0; i < std::min(count, ids.size()); ++i)
        parts << QString::number(ids[i]);
    return parts.join(QLatin1Char(','));
}

// Takes the lines by value and replaces every occurrence of from in each line, so one built
// statement can be pointed at the reference views, for example xFPQUAL becoming refFPQUAL.
QStringList renamed(QStringList lines, const QString &from, const QString &to)
{
    for (QString &line : lines)
        line.replace(from, to);
    return lines;
}

// One measured list. fast is the statement now in use; written is the statement as first written,
// or empty when there is none, which leaves its column at -1. A non-empty params replaces the
// filters' own parameters for both statements.
struct Lists
{
    const char *what;
    QStringList fast, written;
    views::FilterLines fastFilter, writtenFilter;
    QVariantMap params;
};

void measureLists(const QSqlDatabase &db, const views::ProtocolFamily &family, int n, qint64 fileRow, const QDate &from,
                  const QDate &to)
{
    namespace written = views::asWritten;
    // Both filters hold only the date range. Each variant below starts from a copy and sets one
    // more criterion, so every row differs from the date-range row by that criterion alone.
    views::ImportFilter imports{from, to, {}, {}, {}};
    views::TruckloadFilter truckloads{from, to, {}, {}, {}};
    const bool sawmill = family.ffTyp == 0;
    // The customer filter takes the largest FF_SAEGEWERK among this family's truckload rows (FF_ID
    // differs from FF_FF_ID), so it names a customer that occurs in the database.
    const QString customer = scalar(db, QStringLiteral("select max(FF_SAEGEWERK) from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=:T"),
                                    {{"T", family.ffTyp}})
                                 .toString();
    const QString format = sawmill ? QStringLiteral("WZXDAT-SAEGE 1.01") : QStringLiteral("WZXDAT-IND 1.01");
    QList<Lists> lists;
    // KUNDE_Query has no statement as first written, so its row shows only the time now.
    lists.append({"KUNDE_Query", views::kundeQuery(family), {}, {}, {}, {}});
    lists.append({"FORMAT_Query", views::formatQuery(family), written::formatQuery(family), {}, {}, {}});
    const auto importList = [&](const char *what, const views::ImportFilter &f) {
        lists.append({what, views::importDateiQuery(family), written::importDateiQuery(family), views::importFilter(f),
                      written::importFilter(f), {}});
    };
    importList("IMPORTDATEI_Query, date range", imports);
    // The same list as it counted the truckloads by grouping every truckload row (before schema 7),
    // in the column "as written".
    lists.append({"IMPORTDATEI_Query, date range, against its counting by grouping", views::importDateiQuery(family),
                  test::grouped::importDateiQuery(family), views::importFilter(imports), test::grouped::importFilter(imports), {}});
    // f is reset to the date-range filter before each variant, so criteria never add up.
    views::ImportFilter f = imports;
    f.customer = customer;
    importList("IMPORTDATEI_Query, customer", f);
    f = imports;
    f.fileName = sawmill ? QStringLiteral("s1_") : QStringLiteral("i1_");
    importList("IMPORTDATEI_Query, file name contains", f);
    f = imports;
    f.format = format;
    importList("IMPORTDATEI_Query, format", f);
    // This list is bound directly to FF_FF_ID = fileRow, the first import file's row from the
    // caller, instead of going through a filter.
    lists.append({"IMPORTFUHR_Query (file of 1,000)", views::importFuhrQuery(), written::importFuhrQuery(), {}, {},
                  {{QStringLiteral("FF_FF_ID"), fileRow}}});
    const auto truckloadList = [&](const char *what, const views::TruckloadFilter &t) {
        lists.append({what, views::fuhrenQuery(family), written::fuhrenQuery(family), views::truckloadFilter(t),
                      written::truckloadFilter(t), {}});
    };
    truckloadList("FUHREN_Query, date range", truckloads);
    views::TruckloadFilter t = truckloads;
    t.customer = customer;
    truckloadList("FUHREN_Query, customer", t);
    t = truckloads;
    t.number = sawmill ? QStringLiteral("S12") : QStringLiteral("I12");
    truckloadList("FUHREN_Query, number contains", t);
    t = truckloads;
    t.format = format;
    truckloadList("FUHREN_Query, format", t);
    for (const Lists &l : lists) {
        // With --plans, the plan of each list's current statement is printed and nothing is timed.
        if (g_plans) {
            bench::printListPlans(db, l.what, l.fast, l.fastFilter.lines, l.params.isEmpty() ? l.fastFilter.params : l.params);
            continue;
        }
        long long count = 0;
        const double now = medianMs([&] { count = runAsView(db, l.fast, l.fastFilter.lines, l.params.isEmpty() ? l.fastFilter.params : l.params); });
        double written = -1;
        // Both statements must return the same number of rows. A mismatch is reported on stderr,
        // while the row still shows the count now.
        if (!l.written.isEmpty() && !g_onServer) {
            long long writtenCount = 0;
            written = medianMs([&] {
                writtenCount = runAsView(db, l.written, l.writtenFilter.lines, l.params.isEmpty() ? l.writtenFilter.params : l.params);
            });
            if (writtenCount != count)
                std::fprintf(stderr, "%s: %lld rows as written, %lld now\n", l.what, writtenCount, count);
        }
        row(l.what, n, written, now, count);
    }
}

void measureTabs(const QSqlDatabase &db, const views::ProtocolFamily &family, int n, qint64 truckload)
{
    // fileRow is the truckload's import file row, which DATEN_Query needs. record is the lowest
    // N_ID among the truckload's nodes named by the family's detailNode, the one record
    // DETPROT_Query opens.
    const qint64 fileRow = scalar(db, QStringLiteral("select FF_FF_ID from WZXFILE where FF_ID=:F"), {{"F", truckload}}).toLongLong();
    const qint64 record = scalar(db, QStringLiteral("select min(N_ID) from NODE where N_FF_ID=:F and N_NAME=:N"),
                                 {{"F", truckload}, {"N", family.detailNode}})
                              .toLongLong();
    // Times one tab as the view runs it. The before column stays -1 unless a statement as first
    // written is given and the rows are not the server's.
    const auto tab = [&](const char *what, const QStringList &sql, const QVariantMap &params, const QStringList &written = {}) {
        long long count = 0;
        const double now = medianMs([&] { count = runAsView(db, sql, {}, params); });
        const double before = written.isEmpty() || g_onServer ? -1 : medianMs([&] { runAsView(db, written, {}, params); });
        row(what, n, before, now, count);
    };
    // Each caption picks its own NN1/NN2 node pair from dataTabNodes, so the same DATEN_Query is
    // timed once per tab.
    for (const char *caption : {"Allgemein", "Kunde", "Lieferant", "Frächter", "Summenprotokoll"}) {
        const views::DataTabNodes nodes = views::dataTabNodes(family, QString::fromUtf8(caption));
        const QByteArray what = QByteArray("DATEN_Query, tab ") + caption;
        tab(what.constData(), views::datenQuery(),
            {{"FF_FF_ID", fileRow}, {"FF_ID", truckload}, {"NN1", nodes.nn1}, {"NN2", nodes.nn2}});
    }
    const bool sawmill = family.ffTyp == 0;
    tab(sawmill ? "DETPROTNR_Query (logs)" : "DETPROTNR_Query (positions)", views::detProtNrQuery(family), {{"FF_ID", truckload}});
    tab(sawmill ? "DETPROT_Query (one log)" : "DETPROT_Query (one position)", views::detProtQuery(), {{"N_ID", record}});
    const QByteArray measurement = family.measurementTable.toLatin1() + "_Query";
    tab(measurement.constData(), views::measurementQuery(family), {{"FF_ID", truckload}});
    // FEHLERREPORT_Query takes the truckload under three parameter names, all bound to the same
    // id.
    tab("FEHLERREPORT_Query", views::fehlerReportQuery(), {{"FF_ID", truckload}, {"FF_ID2", truckload}, {"FF_ID3", truckload}});
    // The industrial family stops here; the species and quality tabs below run for sawmill
    // truckloads only.
    if (!sawmill)
        return;
    // The species read from the truckload's FPHOLZART rows is bound, together with the truckload,
    // for the quality tab and the species sums.
    const QString species = scalar(db, QStringLiteral("select COLINDEXHOLZART from FPHOLZART where N_FF_ID=:F"),
                                   {{"F", truckload}}).toString();
    tab("FPHOLZART_Query", saw::fpHolzartQuery(), {{"FF_ID", truckload}});
    const QVariantMap quality{{"N_FF_ID", truckload}, {"COLINDEXHOLZART", species}, {"N_FF_ID2", truckload},
                              {"COLINDEXHOLZART2", species}};
    // The quality and sums statements are built from the database. Their "as written" time runs
    // the same text with xFPQUAL renamed to refFPQUAL, the temporary sub-select view from
    // createReferenceViews.
    const QStringList qual = BuildQualQuery(db);
    tab("FPQUAL_Query (quality tab)", qual, quality, renamed(qual, QStringLiteral("xFPQUAL"), QStringLiteral("refFPQUAL")));
    const QStringList sums = BuildSumQuery(db).lines;
    tab("SFPQUAL_Query (species sums)", sums, {{"N_FF_ID", truckload}, {"COLINDEXHOLZART", species}},
        renamed(sums, QStringLiteral("xFPQUAL"), QStringLiteral("refFPQUAL")));
}

void measureSums(const QSqlDatabase &db, int n, const QList<qint64> &ids)
{
    // Two in-lists are used: the first 50 and the first 1000 truckload ids in FF_ID order. With
    // fewer truckloads, the list holds them all.
    for (const int count : {50, 1000}) {
        const QString in = idList(ids, count);
        long long rows = 0;
        // %1 stays in the statement and arg fills it with xFPQUAL for the time now and with
        // refFPQUAL for the time as written. The id list carries only digits and commas, so arg
        // touches nothing else.
        const QString sql = QStringLiteral("select * from %1 where FF_ID in (") + in + QLatin1Char(')');
        const double now = medianMs([&] { rows = readAll(db, sql.arg(QStringLiteral("xFPQUAL"))); });
        // The row count shown comes from the xFPQUAL run only.
        const double written = medianMs([&] { readAll(db, sql.arg(QStringLiteral("refFPQUAL"))); });
        const QByteArray what = "class sums (xFPQUAL) of " + QByteArray::number(count) + " truckloads";
        row(what.constData(), n, written, now, rows);
    }
    const QList<qint64> fifty = ids.mid(0, 50);
    // The FM printouts read the first 50 truckloads. Their "as written" time runs the same text
    // with "from FM" replaced by "from refFM".
    const QString fm = PrintSql::einzelstammFm(fifty).join(QLatin1Char('\n'));
    long long rows = 0;
    const double now = medianMs([&] { rows = readAll(db, fm); });
    const double written = medianMs([&] { readAll(db, QString(fm).replace(QStringLiteral("from FM"), QStringLiteral("from refFM"))); });
    row("FM rows of 50 truckloads (\"Einzelstamm\")", n, written, now, rows);
    const QString sortiment = PrintSql::sortimentFm(fifty).join(QLatin1Char('\n'));
    // rows is assigned again here, so the Sortiment row shows its own count and not the
    // Einzelstamm one.
    const double sNow = medianMs([&] { rows = readAll(db, sortiment); });
    const double sWritten = medianMs([&] { readAll(db, QString(sortiment).replace(QStringLiteral("from FM"), QStringLiteral("from refFM"))); });
    row("FM sums of 50 truckloads (\"Sortiment\")", n, sWritten, sNow, rows);
}

// An import file of 100 truckloads, imported into a copy of the database and deleted, by the cascade
// and by deleteImportFile in turn. The copy lies beside the cached folder and is removed afterwards.
void measureDelete(const QString &programFolder, int n)
{
    QTemporaryDir work(QDir(programFolder).absoluteFilePath(QStringLiteral("../delete-XXXXXX")));
    const QString folder = work.path() + QLatin1Char('/');
    // The copy gets the Database and Temp subfolders, but only WZXReader.mdb is copied into them.
    // setProgramFolder makes the TMainDataModule below open that copy.
    QDir().mkpath(folder + QStringLiteral("Database"));
    QDir().mkpath(folder + QStringLiteral("Temp"));
    QFile::copy(programFolder + QStringLiteral("Database/WZXReader.mdb"), folder + QStringLiteral("Database/WZXReader.mdb"));
    ProgramPaths::setProgramFolder(folder);
    TMainDataModule dm;
    // If the copy cannot be opened, no delete row is printed.
    if (!dm.open())
        return;
    const QSqlDatabase db = dm.database();
    SampleOptions o;
    // The sample document holds 100 truckloads of 100 records with the prefix "D". It is written
    // to Temp once and imported again before every deletion.
    o.truckloads = 100;
    o.records = 100;
    o.truckloadPrefix = QStringLiteral("D");
    o.fileName = QStringLiteral("D_100.xml");
    const QString doc = folder + QStringLiteral("Temp/D_100.xml");
    {
        QFile f(doc);
        f.open(QIODevice::WriteOnly);
        f.write(makeSampleDocument(o));
    }
    // Each import reports through a silent feedback. It returns the largest FF_ID among file rows
    // (FF_ID = FF_FF_ID) as the id of the file just imported.
    const auto importOnce = [&] {
        SilentFeedback feedback;
        ImportRun run(dm, feedback);
        run.run([&] { run.ImportFile(doc); });
        return scalar(db, QStringLiteral("select max(FF_ID) from WZXFILE where FF_ID=FF_FF_ID")).toLongLong();
    };
    QList<double> cascade, fast;
    for (int i = 0; i < g_runs; ++i) {
        qint64 file = importOnce();
        QElapsedTimer t;
        t.start();
        // Each run imports twice. The cascade as first written gets the file id spliced into its
        // text in place of :FF_FF_ID; then a fresh import is removed by deleteImportFile. Only the
        // deletions are timed.
        execOrThrow(db, QString(saw::asWritten::deleteImportFile()).replace(QStringLiteral(":FF_FF_ID"), QString::number(file)));
        cascade << t.nsecsElapsed() / 1e6;
        file = importOnce();
        t.restart();
        deleteImportFile(db, file);
        fast << t.nsecsElapsed() / 1e6;
    }
    // The median is taken by sorting: with 5 runs it is the element at index 2.
    std::sort(cascade.begin(), cascade.end());
    std::sort(fast.begin(), fast.end());
    row("delete an import file of 100 truckloads", n, cascade.at(cascade.size() / 2), fast.at(fast.size() / 2), 100);
    // Clears the program folder so nothing later resolves paths into the removed copy.
    ProgramPaths::setProgramFolder(QString());
}

void createReferenceViews(const QSqlDatabase &db)
{
    // The diameter classes read from this database shape the sub-select views.
    const QList<DiameterClass> classes = loadDiameterClasses(db);
    // "create view" becomes "create temp view", matched without regard to case. The reference
    // views then belong to this connection and are not stored in the cached database.
    const auto temp = [](QString sql) { return sql.replace(QStringLiteral("create view"), QStringLiteral("create temp view"), Qt::CaseInsensitive); };
    // refFPQUAL is built over refFP_HA_Q, so the log view has to be created first.
    execOrThrow(db, temp(test::subSelectLogView(QStringLiteral("refFP_HA_Q"), classes)));
    execOrThrow(db, temp(test::subSelectQualityView(QStringLiteral("refFPQUAL"), QStringLiteral("refFP_HA_Q"), classes)));
    execOrThrow(db, temp(test::subSelectFm(QStringLiteral("refFM"))));
}

// The lists and tabs on a server database that holds the same rows (moved by the transfer).
bool measureOnServer(const Database &file, const views::ProtocolFamily &family, int n, qint64 firstFile, qint64 truckload)
{
    // The server database is named per size, for example wzx_bench_lists_1000 for 1000 truckloads.
    // If it cannot be opened, false makes measure return 1.
    bench::ServerBenchDatabase server(g_server, QStringLiteral("wzx_bench_lists_%1").arg(n));
    if (!server.isOpen())
        return false;
    try {
        QElapsedTimer timer;
        timer.start();
        const TransferReport moved = transferDatabase(file, Database(server.database()));
        std::fprintf(stderr, "moved %lld rows to the server in %.1f s\n", moved.totalRows(), timer.elapsed() / 1000.0);
        // analyze refreshes the server's statistics after the bulk transfer, so the timed
        // statements are planned with the new row counts.
        execOrThrow(server.database(), QStringLiteral("analyze"));
        // g_onServer labels the rows and drops the statements as first written. It is cleared on
        // both the normal path and the exception path.
        g_onServer = true;
        measureLists(server.database(), family, n, firstFile, QDate(2000, 1, 1), QDate::currentDate());
        measureTabs(server.database(), family, n, truckload);
        g_onServer = false;
    } catch (const std::exception &e) {
        g_onServer = false;
        std::fprintf(stderr, "server: %s\n", e.what());
        return false;
    }
    return true;
}

int measure(const QString &cache, int n, bool industrial)
{
    // The database folder comes from the cache, filled by the real import on first use. An empty
    // path means it could not be provided.
    const QString folder = industrial ? bench::provideIndustrialDatabase(cache, n, 100) : bench::provideSawmillDatabase(cache, n, 100);
    if (folder.isEmpty())
        return 1;
    const views::ProtocolFamily family = industrial ? views::industrialFamily() : views::sawmillFamily();
    {
        ProgramPaths::setProgramFolder(folder);
        TMainDataModule dm;
        if (!dm.open())
            return 1;
        const QSqlDatabase db = dm.database();
        // The contains function and the temporary reference views are set up on this connection
        // before anything is timed.
        registerContainsFunction(db);
        createReferenceViews(db);
        QList<qint64> ids;
        // These are all of the family's truckload ids in FF_ID order. The middle one,
        // ids.at(ids.size() / 2), is the truckload for the tabs: index 500 of 1000.
        SqlRows q = execOrThrow(db, QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=:T order by FF_ID"),
                                {{"T", family.ffTyp}});
        while (q.next())
            ids << q.value(0).toLongLong();
        // finish releases the id statement before the measured statements run.
        q.finish();
        // The smallest file-row id names the first import file, which IMPORTFUHR_Query lists.
        const qint64 firstFile = scalar(db, QStringLiteral("select min(FF_ID) from WZXFILE where FF_ID=FF_FF_ID")).toLongLong();
        const QDate today = QDate::currentDate();
        measureLists(db, family, n, firstFile, QDate(2000, 1, 1), today);
        // With --plans, only the lists' plans are printed; tabs, sums, server and delete are
        // skipped.
        if (g_plans)
            return 0;
        measureTabs(db, family, n, ids.at(ids.size() / 2));
        if (!industrial)
            measureSums(db, n, ids);
        // A failed server part makes this size return 1, after the local rows are already printed.
        if (!g_server.isEmpty() && !measureOnServer(dm.handle(), family, n, firstFile, ids.at(ids.size() / 2)))
            return 1;
        ProgramPaths::setProgramFolder(QString());
    }
    // The delete is measured for the sawmill family only.
    if (!industrial)
        measureDelete(folder, n);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Unreadable arguments end with exit code 2. The current g_runs serves as the default for
    // --runs.
    const std::optional<bench::BenchArguments> read = bench::readBenchArguments(
        args, "bench_protocol_views CACHE_FOLDER [--truckloads 1000,10000] [--runs 5] [--family sawmill|industrial] [--plans yes] [--server URL]", g_runs);
    if (!read)
        return 2;
    g_runs = read->runs;
    g_plans = read->options.value(QStringLiteral("plans")) == QLatin1String("yes");
    g_server = QUrl(read->options.value(QStringLiteral("server")));
    const bool industrial = read->options.value(QStringLiteral("family")) == QLatin1String("industrial");
    // measureSizes prints the table header and calls measure once for each requested size.
    return bench::measureSizes(*read, "| statement | truckloads | as written ms | now ms | rows |\n|---|---|---|---|---|\n",
                               [&](const QString &cache, int n) { return measure(cache, n, industrial); });
}
