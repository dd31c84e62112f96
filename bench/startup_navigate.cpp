// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with --navigate: the main window is made (it opens the import list of the sawmill view, as
// at every start) and navigates to the sawmill truckload list "Messprotokolle.Alle.WZXDAT-SAEGE", as
// `wzx-revizi --navigate` does, offscreen, until the list shows its first rows and its row count. On
// the empty delivered database (the floor: the cost of the window itself) and on a receiver's one.
//
//   bench_startup_navigate CACHE_FOLDER [--truckloads 1000,10000] [--runs 5]
#include "support/BenchDatabase.h"

#include "common/ProgramPaths.h"
#include "data/MainDataModule.h"
#include "shell/widgets/MainForm.h"
#include "support/BenchRuns.h"
#include "ui/widgets/DockedView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace wzx;

namespace {

int g_runs = 5;

// The median of the window made and navigated, in ms, on the program folder `folder`.
double navigate(const QString &folder)
{
    ProgramPaths::setProgramFolder(folder);
    QList<double> times;
    for (int i = 0; i <= g_runs; ++i) {
        TMainDataModule dm;
        QString message;
        if (!dm.open(&message)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            std::exit(1);
        }
        QElapsedTimer t;
        t.start();
        {
            TMain_Form form;
            form.show();
            form.NavigateTo(QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE"), -1);
            QApplication::processEvents();
            if (i > 0)   // the first run warms the caches
                times << t.nsecsElapsed() / 1e6;
        }
    }
    ProgramPaths::setProgramFolder(QString());
    std::sort(times.begin(), times.end());
    return times.value(times.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<bench::BenchArguments> read = bench::readBenchArguments(
        app.arguments(), "bench_startup_navigate CACHE_FOLDER [--truckloads 1000,10000] [--runs 5]", g_runs);
    if (!read)
        return 2;
    g_runs = read->runs;
    registerBuiltInViews();
    // The empty database: the delivered one in a program folder of its own.
    QTemporaryDir empty;
    QDir().mkpath(empty.filePath(QStringLiteral("Database")));
    QDir().mkpath(empty.filePath(QStringLiteral("Temp")));
    QFile::copy(bench::deliveredDatabasePath(), empty.filePath(QStringLiteral("Database/WZXReader.mdb")));
    QFile::setPermissions(empty.filePath(QStringLiteral("Database/WZXReader.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const double floor = navigate(empty.path() + QLatin1Char('/'));
    return bench::measureSizes(*read,
                               "| start-up and --navigate to the sawmill truckload list | truckloads | empty database ms | this database ms | more ms |\n"
                               "|---|---|---|---|---|\n",
                               [&](const QString &cache, int n) {
                                   const QString folder = bench::provideSawmillDatabase(cache, n, 100);
                                   if (folder.isEmpty())
                                       return 1;
                                   const double full = navigate(folder);
                                   std::printf("| main window, NavigateTo | %d | %.0f | %.0f | %.0f |\n", n, floor, full, full - floor);
                                   std::fflush(stdout);
                                   return 0;
                               });
}
