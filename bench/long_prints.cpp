// SPDX-License-Identifier: GPL-3.0-or-later
// Long printouts: "Fuhrauswertung" of 1,000 and 2,000 truckloads (every log of each on the log list, its
// sorting by species, quality and class) on a receiver's database, run as the evaluation view runs it
// (TSAEGE_DM with the view's list text) and written to PDF. Each print runs in a child process of its
// own, so its peak memory is that process's high-water mark (VmHWM). Reported: pages, the moment the
// first page was finished (when the preview shows it), the time to the last prepared page, the time
// to write the PDF, the whole, the CPU time of the print (user and system), and the peak. Beside it,
// in the same run, the floor: the printout's
// datasets read through directly, every row and column, truckload by truckload, as the report reads
// them, without any layout or painting.
//
//   bench_long_prints CACHE_FOLDER [--truckloads 10000] [--prints 1000,2000] [--runs 1]
#include "support/BenchDatabase.h"

#include "data/SqlRun.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/SaegeDM.h"
#include "reports/engine/Report.h"
#include "support/BenchRuns.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace wzx;

namespace {

long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// CPU time of this process so far (user and system), ms: on a machine shared with other work the
// wall time says little.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// As the evaluation view lists the truckloads: all rows from 1 Jan 2000 to today.
void giveListText(TSAEGE_DM &dm)
{
    dm.WZXFILE_Query().setSql({QStringLiteral("select WZXFILE.* from WZXFILE where FF_ID<>FF_FF_ID"),
                               QStringLiteral("and FF_ID in (select FK_FF_ID from FUHRKOPF where FK_MESS_MIN between :VON and :BIS)")});
    dm.WZXFILE_Query().setParams({{QStringLiteral("VON"), 20000101}, {QStringLiteral("BIS"), 21001231}});
}

// Every row and column of a dataset as it stands (its master on its current row), and on each row
// the datasets bound to it, as the report reads them.
long long readThrough(reports::ReportDataset &d, const QList<ReportQuery *> &all)
{
    d.refresh();
    long long cells = 0;
    for (int r = 0; r < d.rowCount(); ++r) {
        d.setCurrentRow(r);
        for (int c = 0; c < d.fieldNames().size(); ++c)
            cells += d.value(c).isValid() ? 1 : 0;
        for (ReportQuery *detail : all) {
            if (detail->master() == &d)
                cells += readThrough(*detail, all);
        }
    }
    return cells;
}

// The child: prints (or, as floor, reads) Fuhrauswertung of the first `count` sawmill truckloads.
// Prints "pages firstPageMs prepareMs pdfMs totalMs peakKib cpuMs".
int child(const QString &database, int count, bool floor)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("print"));
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return 1;
    QList<qint64> ids;
    SqlRows q = execOrThrow(db, QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=0 order by FF_ID limit :N"),
                            {{QStringLiteral("N"), count}});
    while (q.next())
        ids << q.value(0).toLongLong();
    q.finish();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("print.pdf"));
    TSAEGE_DM dm(db);
    giveListText(dm);
    int pages = 0;
    double firstPage = 0, prepared = 0, written = 0;
    QElapsedTimer timer;
    timer.start();
    const double cpuAtStart = cpuMs();
    dm.PrintFuhrprotokoll(ids, [&](const PrintJob &job) {
        if (floor) {
            // The list of truckloads row by row with the datasets bound to it; the unbound ones once.
            ReportQuery *master = job.dataset(QStringLiteral("frxWZXFILE"));
            long long cells = readThrough(*master, job.datasets);
            for (ReportQuery *d : job.datasets) {
                if (d != master && !d->master())
                    cells += readThrough(*d, job.datasets);
            }
            pages = int(cells / 1000);
            prepared = timer.nsecsElapsed() / 1e6;
            return;
        }
        reports::Report report;
        report.setBaseFolder(QStringLiteral(WZX_BENCH_PROGRAM_DIR));
        report.setPageFinished([&](int n) {
            if (n == 1)
                firstPage = timer.nsecsElapsed() / 1e6;
            return true;
        });
        if (!prepareReport(report, job)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
            std::exit(1);
        }
        prepared = timer.nsecsElapsed() / 1e6;
        pages = report.prepared().pageCount();
        if (!report.exportToPdf(pdf)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(report.errorText()));
            std::exit(1);
        }
        written = timer.nsecsElapsed() / 1e6 - prepared;
    });
    std::printf("%d %.0f %.0f %.0f %.0f %ld %.0f\n", pages, firstPage, prepared, written, timer.nsecsElapsed() / 1e6, peakKib(),
                cpuMs() - cpuAtStart);
    return 0;
}

QStringList runChild(const QString &database, int count, bool floor)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), database, QString::number(count), floor ? QStringLiteral("floor") : QStringLiteral("print")});
    p.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (parts.size() != 7)
        std::fprintf(stderr, "child failed: %s\n", p.readAllStandardError().constData());
    return parts;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3].toInt(), args[4] == QLatin1String("floor"));
    std::optional<bench::BenchArguments> read = bench::readBenchArguments(
        args, "bench_long_prints CACHE_FOLDER [--truckloads 10000] [--prints 1000,2000] [--runs 1]", 1);
    if (!read)
        return 2;
    if (!args.contains(QStringLiteral("--truckloads")))
        read->truckloads = {10000};
    QList<int> prints{1000, 2000};
    if (read->options.contains(QStringLiteral("prints"))) {
        prints.clear();
        for (const QString &n : read->options.value(QStringLiteral("prints")).split(QLatin1Char(',')))
            prints << n.toInt();
    }
    const int runs = read->runs;
    return bench::measureSizes(*read,
                               "| print | database | pages | first page s | prepared s | PDF s | total s | CPU s | peak MiB | floor s | floor CPU s |\n"
                               "|---|---|---|---|---|---|---|---|---|---|---|\n",
                               [&](const QString &cache, int n) {
                                   const QString folder = bench::provideSawmillDatabase(cache, n, 100);
                                   if (folder.isEmpty())
                                       return 1;
                                   const QString database = folder + QStringLiteral("Database/WZXReader.mdb");
                                   for (const int count : prints) {
                                       QList<QStringList> done, floors;
                                       for (int i = 0; i < runs; ++i) {
                                           done << runChild(database, count, false);
                                           floors << runChild(database, count, true);
                                       }
                                       const auto byTotal = [](const QStringList &a, const QStringList &b) {
                                           return a.value(4).toDouble() < b.value(4).toDouble();
                                       };
                                       std::sort(done.begin(), done.end(), byTotal);
                                       std::sort(floors.begin(), floors.end(), byTotal);
                                       const QStringList &m = done[done.size() / 2];
                                       long peak = 0;
                                       for (const QStringList &d : done)
                                           peak = std::max(peak, d.value(5).toLong());
                                       const QStringList &f = floors[floors.size() / 2];
                                       std::printf("| Fuhrauswertung, %d truckloads | %d | %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.0f | %.2f | %.2f |\n",
                                                   count, n, qUtf8Printable(m.value(0)), m.value(1).toDouble() / 1000,
                                                   m.value(2).toDouble() / 1000, m.value(3).toDouble() / 1000,
                                                   m.value(4).toDouble() / 1000, m.value(6).toDouble() / 1000, peak / 1024.0,
                                                   f.value(4).toDouble() / 1000, f.value(6).toDouble() / 1000);
                                       std::fflush(stdout);
                                   }
                                   return 0;
                               });
}
