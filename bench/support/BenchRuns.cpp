// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BenchRuns.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace wzx::bench {

std::optional<BenchArguments> readBenchArguments(const QStringList &args, const char *usage, int defaultRuns)
{
    // Only the cache folder is required; everything after it is read as name and value pairs, and
    // a last name without a value is ignored.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return std::nullopt;
    }
    BenchArguments read;
    read.cacheFolder = args[1];
    read.runs = defaultRuns;
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        // The first two characters are cut off, so "--runs" becomes "runs".
        const QString name = args[i].mid(2);
        if (name == QLatin1String("truckloads")) {
            // A given list replaces the default of 1,000 instead of adding to it.
            read.truckloads.clear();
            for (const QString &s : args[i + 1].split(QLatin1Char(',')))
                read.truckloads << s.toInt();
        } else if (name == QLatin1String("runs")) {
            // There is at least one timed run; a value that is not a number reads as 0 and becomes
            // 1.
            read.runs = std::max(1, args[i + 1].toInt());
        } else {
            read.options.insert(name, args[i + 1]);
        }
    }
    return read;
}

int measureSizes(const BenchArguments &read, const char *tableHead,
                 const std::function<int(const QString &cache, int truckloads)> &measure)
{
    std::printf("%s", tableHead);
    for (const int n : read.truckloads) {
        // The first size that fails ends the loop, and later sizes are not measured.
        if (measure(read.cacheFolder, n) != 0)
            return 1;
    }
    return 0;
}

double median(QList<double> values)
{
    // values is a copy, so sorting leaves the caller's list as it was; of 4 sorted values, index 2
    // is the upper middle one.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &before)
{
    if (before)
        before();
    work();
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    // With 5 runs, index 2 picks the third of the sorted times.
    return times.at(times.size() / 2);
}

void printRow(const char *what, int truckloads, double asWritten, double now, long long rows)
{
    if (asWritten < 0)
        std::printf("| %s | %d | – | %.1f | %lld |\n", what, truckloads, now, rows);
    else
        std::printf("| %s | %d | %.1f | %.1f | %lld |\n", what, truckloads, asWritten, now, rows);
    std::fflush(stdout);
}

} // namespace wzx::bench
