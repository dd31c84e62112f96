// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation view's tab "Grafik" on a real receiver's database: N sawmill truckloads of 100 logs
// imported by the real import (bench/support/BenchDatabase, cached between runs). The figures of 50
// and of every marked truckload (all species, and one species), and the whole tab drawing them
// offscreen at 1000x700. Prints medians in milliseconds as table rows.
//
//   bench_evaluation_charts CACHE_FOLDER [--truckloads 1000,10000] [--runs 5]
#include "support/BenchDatabase.h"

#include "common/ProgramPaths.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "evaluation/EvaluationChartData.h"
#include "evaluation/widgets/EvaluationChartsTab.h"
#include "support/BenchRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace wzx;

namespace {

// Run count of each median; main replaces it with the value read from --runs before any measuring,
// and passes it to the reader as the default.
int g_runs = 5;

double medianMs(const std::function<void()> &work, const std::function<void()> &before = {})
{
    return bench::medianMs(g_runs, work, before);
}

// MESS_DAT is held as a number of eight digits, year then month then day, cut to an integer and
// read as yyyyMMdd; a null value gives 0, which does not parse, so the date is invalid.
QDate dayOf(const QVariant &number)
{
    return QDate::fromString(QString::number(number.toLongLong()), QStringLiteral("yyyyMMdd"));
}

int measure(const QString &cache, int n)
{
    const QString folder = bench::provideSawmillDatabase(cache, n, 100);
    if (folder.isEmpty())
        return 1;
    // The data module opens the database under the program folder, so this must come before
    // dm.open; it is cleared at the end for the next size.
    ProgramPaths::setProgramFolder(folder);
    {
        TMainDataModule dm;
        if (!dm.open())
            return 1;
        const QSqlDatabase db = dm.database();
        QList<qint64> ids;
        // Truckload rows only, in FF_ID order, so the first 50 and the first 1,000 are the same
        // rows on every run.
        SqlRows q = execOrThrow(db, QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=0 order by FF_ID"));
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();
        // %1 becomes min and then max, giving the earliest and latest measurement day of the whole
        // database as the date bounds.
        const QString days = QStringLiteral("select %1(ND_VALUE_FLOAT) from NODEDATA where ND_NAME='MESS_DAT'");
        const QDate from = dayOf(scalar(db, days.arg(QStringLiteral("min"))));
        const QDate to = dayOf(scalar(db, days.arg(QStringLiteral("max"))));
        // The species of the first truckload; ids.value(0) yields 0 on an empty list instead of
        // reading out of range.
        const QString species = scalar(db, QStringLiteral("select HOLZART from xFPQUAL where FF_ID=:F limit 1"),
                                       {{QStringLiteral("F"), ids.value(0)}})
                                    .toString();
        // mid stops at the list's end: with 500 truckloads, marked holds 500, the count printed.
        const QList<qint64> marked = ids.mid(0, 1000);
        const QList<qint64> fifty = ids.mid(0, 50);

        EvaluationChartData data;
        // Each run loads anew into data; the last load's total volume is printed beside the
        // median.
        const auto figures = [&](const char *what, const QList<qint64> &list, const QString &sp) {
            const double ms = medianMs([&] { data = loadEvaluationChartData(db, list, sp, from, to); });
            std::printf("| %s | %d | %lld | %.1f | %.1f |\n", what, n, qlonglong(list.size()), ms, data.totalVolume);
            std::fflush(stdout);
        };
        figures("figures, every species", fifty, QStringLiteral("Alle"));
        figures("figures, every species", marked, QStringLiteral("Alle"));
        figures("figures, one species", marked, species);

        // Shown and settled once so the first timed run does not include the window's first
        // layout.
        EvaluationChartsTab tab;
        tab.resize(1000, 700);
        tab.show();
        QApplication::processEvents();
        const double drawn = medianMs([&] {
            tab.showTruckloads(marked, QStringLiteral("Alle"), from, to);
            // repaint paints at once, so the drawing falls inside the timing.
            tab.repaint();
            QApplication::processEvents();
        });
        std::printf("| tab drawn (figures and four charts) | %d | %lld | %.1f | %.1f |\n", n, qlonglong(marked.size()), drawn,
                    tab.chartData().totalVolume);
        std::fflush(stdout);
    }
    ProgramPaths::setProgramFolder(QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<bench::BenchArguments> read =
        bench::readBenchArguments(args, "bench_evaluation_charts CACHE_FOLDER [--truckloads 1000,10000] [--runs 5]", g_runs);
    if (!read)
        return 2;
    g_runs = read->runs;
    return bench::measureSizes(*read, "| step | database truckloads | marked | ms | fm |\n|---|---|---|---|---|\n",
                               [](const QString &cache, int n) { return measure(cache, n); });
}
