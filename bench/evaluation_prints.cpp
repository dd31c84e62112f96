// SPDX-License-Identifier: GPL-3.0-or-later
// The four evaluation prints on a receiver's database: N sawmill truckloads of 100 logs imported by the
// real import (bench/support/BenchDatabase, cached between runs). Each print runs as the evaluation
// view runs it, through TSAEGE_DM with the view's list text (date bounds as parameters): the report
// prepared (its datasets read, every detail opened again per truckload, bands laid out) and, apart,
// the prepared pages written to PDF. "Fuhrauswertung", "Einzelstamm" and "Sortiment" print 100
// truckloads, "Importierte Fuhren" every truckload of the list. Beside the evaluation, in the same run,
// the same report with its data as first read: the qualities with the share as a sub-select
// (PrintSql::fuhrprotokollQual) and every detail statement prepared anew at each opening. Wall-clock
// and process CPU time (the CPU time varies less on a shared machine). The database is opened
// read-only; the templates come from the build's program folder.
//
//   bench_evaluation_prints CACHE_FOLDER [--truckloads 1000,10000] [--runs 3]
#include "support/BenchDatabase.h"

#include "data/SqlRun.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/SaegeDM.h"
#include "reports/engine/Report.h"
#include "support/BenchRuns.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>

using namespace wzx;
using wzx::bench::median;

namespace {

int g_runs = 3;

struct Figures
{
    QList<double> prepare, pdf, prepareCpu, pdfCpu;
    int pages = 0;
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A ShowReport that prepares the job's report and writes it to PDF, timing each step.
// asWritten: the job's qualities as first written, its details prepared at every opening.
ShowReport timed(Figures &f, const QString &pdfPath, bool asWritten, const QStringList &baseQual)
{
    return [&f, pdfPath, asWritten, baseQual](const PrintJob &job) {
        if (asWritten) {
            for (ReportQuery *q : job.datasets)
                q->setReuseStatement(false);
            if (ReportQuery *quality = job.dataset(QStringLiteral("frxFPQUAL")))
                quality->setSql(PrintSql::fuhrprotokollQual(baseQual));
        }
        reports::Report report;
        report.setBaseFolder(QStringLiteral(WZX_BENCH_PROGRAM_DIR));
        QElapsedTimer t;
        t.start();
        double cpu = cpuMs();
        if (!prepareReport(report, job)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
            std::exit(1);
        }
        f.prepare << t.nsecsElapsed() / 1e6;
        f.prepareCpu << cpuMs() - cpu;
        f.pages = report.prepared().pageCount();
        t.restart();
        cpu = cpuMs();
        if (!report.exportToPdf(pdfPath)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
            std::exit(1);
        }
        f.pdf << t.nsecsElapsed() / 1e6;
        f.pdfCpu << cpuMs() - cpu;
        if (asWritten) {
            for (ReportQuery *q : job.datasets)
                q->setReuseStatement(true);
        }
    };
}

void row(const char *what, int truckloads, const Figures &f, const Figures &first)
{
    std::printf("| %s | %d | %d | %.0f | %.0f | %.0f | %.0f | %.0f + %.0f |\n", what, truckloads, f.pages, median(f.prepare),
                median(f.prepareCpu), median(f.pdf), median(f.pdfCpu), median(first.prepare), median(first.pdf));
    std::fflush(stdout);
}

// As the evaluation view lists the truckloads: all rows from 1 Jan 2000 to today.
void giveListText(TSAEGE_DM &dm)
{
    dm.WZXFILE_Query().setSql(
        {QStringLiteral("select WZXFILE.* from WZXFILE where FF_ID<>FF_FF_ID"),
         QStringLiteral("and (select min(ND_VALUE_FLOAT) from NODE inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
                        "where NODE.N_FF_ID=WZXFILE.FF_ID and NODE.N_NAME='KA' and ND_NAME='MESS_DAT')>=:VON"),
         QStringLiteral("and (select min(ND_VALUE_FLOAT) from NODE inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
                        "where NODE.N_FF_ID=WZXFILE.FF_ID and NODE.N_NAME='KA' and ND_NAME='MESS_DAT')<=:BIS")});
    dm.WZXFILE_Query().setParams({{QStringLiteral("VON"), 20000101}, {QStringLiteral("BIS"), 21001231}});
}

int measure(const QString &cache, int n)
{
    const QString folder = bench::provideSawmillDatabase(cache, n, 100);
    if (folder.isEmpty())
        return 1;
    const QString connection = QStringLiteral("bench%1").arg(n);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder + QStringLiteral("Database/WZXReader.mdb"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s\n", qUtf8Printable(db.databaseName()));
            return 1;
        }
        QList<qint64> ids;
        SqlRows q = execOrThrow(db, QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=0 order by FF_ID limit 100"));
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("print.pdf"));
        TSAEGE_DM dm(db);
        giveListText(dm);
        struct Case
        {
            const char *what;
            std::function<void(const ShowReport &)> print;
            bool asWritten;
            Figures figures;
            Figures first;
        };
        const auto fuhrauswertung = [&](const ShowReport &s) { dm.PrintFuhrprotokoll(ids, s); };
        QList<Case> cases{
            {"Fuhrauswertung, 100 truckloads", fuhrauswertung, false, {}, {}},
            {"Fuhrauswertung, 100 truckloads, as written", fuhrauswertung, true, {}, {}},
            {"Einzelstamm, 100 truckloads", [&](const ShowReport &s) { dm.PrintEinzelstammFM(ids, s); }, false, {}, {}},
            {"Sortiment, 100 truckloads", [&](const ShowReport &s) { dm.PrintSortimentFM(ids, s); }, false, {}, {}},
            {"Importierte Fuhren, all", [&](const ShowReport &s) { dm.PrintFuhrListe(s); }, false, {}, {}},
        };
        // A first run of each (the first print of the process: fonts and database pages not yet read,
        // shown apart), then the runs in turn, so that a busy moment of the machine falls on all alike.
        for (Case &c : cases)
            c.print(timed(c.first, pdf, c.asWritten, dm.baseQualText()));
        for (int i = 0; i < g_runs; ++i) {
            for (Case &c : cases)
                c.print(timed(c.figures, pdf, c.asWritten, dm.baseQualText()));
        }
        for (const Case &c : cases)
            row(c.what, n, c.figures, c.first);
    }
    QSqlDatabase::removeDatabase(connection);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<bench::BenchArguments> read =
        bench::readBenchArguments(args, "bench_evaluation_prints CACHE_FOLDER [--truckloads 1000,10000] [--runs 3]", g_runs);
    if (!read)
        return 2;
    g_runs = read->runs;
    return bench::measureSizes(*read,
                               "| print | truckloads | pages | prepare ms | prepare CPU ms | PDF ms | PDF CPU ms | first run ms |\n"
                               "|---|---|---|---|---|---|---|---|\n",
                               [](const QString &cache, int n) { return measure(cache, n); });
}
