// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol views' statements on a real receiver's database (filled by the real import, cached in
// the folder given): medians of several runs.
//
//   bench_protocol_views CACHE_FOLDER [TRUCKLOADS]
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_protocol_views CACHE_FOLDER [TRUCKLOADS]\n");
        return 2;
    }
    const int truckloads = args.size() > 2 ? args[2].toInt() : 1000;
    const QString folder = wzx::bench::provideSawmillDatabase(args[1], truckloads, 100);
    if (folder.isEmpty())
        return 1;
    std::printf("%s\n", qUtf8Printable(folder));
    return 0;
}
