// SPDX-License-Identifier: GPL-3.0-or-later
// The check view on a receiver's database of 1,000 sawmill truckloads of 100 logs (3.3 million values,
// filled by the real import and cached in the folder given): opening the view, moving from truckload
// to truckload and from node to node, and switching each filter, each until the window has repainted.
// Prints medians and maxima of several moves.
//
//   bench_check_view CACHE_FOLDER [TRUCKLOADS [WINDOW_IMPORT_TRUCKLOADS]]
#include "common/ProgramPaths.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "support/BenchDatabase.h"
#include "import/SampleDocument.h"
#include "ui/widgets/MessageDialogs.h"
#include "views/widgets/CheckForm.h"
#include "views/widgets/WindowImportFeedback.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace wzx;

namespace {

struct Figures
{
    QList<double> ms;
    double median() const
    {
        QList<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    double maximum() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// The step and the repaint it causes.
double timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void print(const char *what, const Figures &f)
{
    std::printf("%-44s median %8.1f ms   max %8.1f ms   (%lld moves)\n", what, f.median(), f.maximum(),
                static_cast<long long>(f.ms.size()));
}

// Answers "Nein" to every question (the folder question) and shows nothing.
class Silent : public UserInteraction
{
public:
    void showErrorMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }
    bool askQuestion(const QString &) override { return false; }
    void showInformation(const QString &) override {}
};

// An import of `truckloads` truckloads of 100 logs through the window, into a copy of the delivered
// database: how long the event loop waited at most between two turns (a timer of 10 ms counts them),
// and how long "Abbrechen" takes to end a run of that size.
void windowImport(int truckloads)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Database")));
    QFile::copy(bench::deliveredDatabasePath(), dir.filePath(QStringLiteral("Database/WZXReader.mdb")));
    ProgramPaths::setProgramFolder(dir.path() + QLatin1Char('/'));
    SampleOptions options;
    options.fileName = QStringLiteral("window.xml");
    options.truckloads = truckloads;
    options.records = 100;
    const QString path = dir.filePath(QStringLiteral("window.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeSampleDocument(options)) < 0)
            return;
    }
    TMainDataModule dm;
    QString message;
    if (!dm.open(&message))
        return;
    Silent silent;
    ScopedUserInteraction installed(&silent);
    WindowImportFeedback::setSummaryDisplay([](QWidget *, const QString &) {});
    for (const bool cancel : {true, false}) {
        TCheck_Form form;
        form.resize(1016, 640);
        form.show();
        QApplication::processEvents();
        QElapsedTimer sinceTick, run, cancelAt;
        double maxGap = 0;
        int ticks = 0;
        double cancelToEnd = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (sinceTick.isValid())
                maxGap = std::max(maxGap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
            ++ticks;
            if (cancel && !cancelAt.isValid() && run.elapsed() > 1000) {
                cancelAt.start();
                form.cancelButton()->click();
            }
        });
        tick.start();
        run.start();
        form.ImportChosenFile(path);
        const double total = run.nsecsElapsed() / 1e6;
        if (cancelAt.isValid())
            cancelToEnd = cancelAt.nsecsElapsed() / 1e6;
        tick.stop();
        if (cancel)
            std::printf("window import of %d truckloads, cancelled after 1 s: run ended and rolled back %.0f ms "
                        "after \"Abbrechen\"\n", truckloads, cancelToEnd);
        else
            std::printf("window import of %d truckloads of 100 logs: %.1f s, %d event-loop turns, longest wait "
                        "between two %.0f ms\n", truckloads, total / 1000, ticks, maxGap);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_check_view CACHE_FOLDER [TRUCKLOADS]\n");
        return 2;
    }
    const int truckloads = args.size() > 2 ? args[2].toInt() : 1000;
    const QString folder = bench::provideSawmillDatabase(args[1], truckloads, 100);
    if (folder.isEmpty())
        return 1;
    ProgramPaths::setProgramFolder(folder);
    auto owned = std::make_unique<TMainDataModule>();
    TMainDataModule &dm = *owned;
    QString message;
    if (!dm.open(&message)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        return 1;
    }
    std::printf("database: %s, %lld values\n", qUtf8Printable(folder),
                scalar(dm.database(), QStringLiteral("select count(1) from NODEDATA")).toLongLong());
    // The run of the largest file.
    const qint64 bigRun = scalar(dm.database(), QStringLiteral("select FF_FC_ID from WZXFILE where FF_ID<>FF_FF_ID "
                                                               "group by FF_FF_ID order by count(1) desc limit 1"))
                              .toLongLong();
    const int runs = 5;
    Figures open, truckStep, truckFar, truckFarAtOnce, nodeStep, filters[4];
    for (int run = 0; run < runs; ++run) {
        TCheck_Form form;
        form.resize(1016, 640);
        form.show();
        QApplication::processEvents();
        open.ms << timed([&] {
            form.ShowImportRuns();
            form.runDialog()->reject();
            form.runQuery()->locate(QStringLiteral("FC_ID"), bigRun);
        });
        TQuery *trucks = form.truckloadQuery();
        TQuery *nodes = form.nodeQuery();
        for (int i = 1; i <= 20; ++i)
            truckStep.ms << timed([&] { trucks->setCurrentRow(i); });
        // At once after opening, while the node list has read only its first rows.
        truckFarAtOnce.ms << timed([&] { trucks->setCurrentRow(truckloads - 1); });
        trucks->setCurrentRow(0);
        // After a second of the user's own (the node list reads on in idle time).
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int row : {truckloads / 2, truckloads - 1, truckloads / 4, truckloads - 2, 3})
            truckFar.ms << timed([&] { trucks->setCurrentRow(row); });
        for (int i = 0; i < 20; ++i)
            nodeStep.ms << timed([&] { nodes->setCurrentRow(nodes->currentRow() + 1); });
        QCheckBox *boxes[4] = {form.nurFehler(), form.nurNvKa(), form.alleDatensaetze(), form.alleDatensaetze()};
        for (int b = 0; b < 4; ++b)
            filters[b].ms << timed([&] { boxes[b]->click(); });
        // Back to no filter for the next run.
        if (form.nurNvKa()->isChecked())
            form.nurNvKa()->click();
    }
    std::printf("check view, %d truckloads of 100 logs, medians of %d runs\n", truckloads, runs);
    print("open: all runs, the large file's lists", open);
    print("truckload to the next truckload", truckStep);
    print("to the last truckload right after opening", truckFarAtOnce);
    print("truckload to a far one, a second later", truckFar);
    print("node to the next node", nodeStep);
    print("\"Nur Fehler\" on", filters[0]);
    print("\"Nur NV, KA\" on (\"Nur Fehler\" off)", filters[1]);
    print("\"Alle Datansätze\" on", filters[2]);
    print("\"Alle Datansätze\" off", filters[3]);
    owned.reset();
    windowImport(args.size() > 3 ? args[3].toInt() : 200);
    return 0;
}
