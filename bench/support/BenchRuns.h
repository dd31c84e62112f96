// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace wzx::bench {

// The command line of a benchmark: "CACHE_FOLDER [--truckloads 1000,10000] [--runs N]" and any other
// "--name value" pairs the benchmark names in its usage text.
struct BenchArguments
{
    QString cacheFolder;
    QList<int> truckloads{1000};
    int runs = 5;
    QMap<QString, QString> options; // further "--name value" pairs, by name without the dashes
};

// Reads the arguments; prints "usage: USAGE" to stderr and returns nothing when the folder is missing.
std::optional<BenchArguments> readBenchArguments(const QStringList &args, const char *usage, int defaultRuns);

// Prints the table head, then measures the databases of each size in turn (measure: the cache folder
// and the number of truckloads; non-zero when it failed). 1 when one failed, else 0.
int measureSizes(const BenchArguments &read, const char *tableHead,
                 const std::function<int(const QString &cache, int truckloads)> &measure);

// The median of runs timed runs of work in ms, after one untimed run that warms the caches (every
// figure is of a database the program has been reading); before runs untimed ahead of every run.
double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &before = {});

// The median of the figures (the upper middle one of an even count); 0 for none.
double median(QList<double> values);

// One table row "| what | truckloads | as written | now | rows |"; a negative asWritten prints "–".
void printRow(const char *what, int truckloads, double asWritten, double now, long long rows);

} // namespace wzx::bench
