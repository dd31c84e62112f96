// SPDX-License-Identifier: GPL-3.0-or-later
// "watch [--once] [--archive DIR] [--duplicates replace|skip] [--intervall SEKUNDEN] [--pdf] [EINGANG]": imports
// every complete XML or ZIP file that appears in the inbox folder, one import run per batch, and moves
// it to the archive or to Fehler/ (InboxWatch.h). Runs until SIGTERM (after the current file) or, with
// --once, handles what is there and ends.
#include "cli/CliCommands.h"
#include "cli/StopSignals.h"

#include "common/InboxSettings.h"
#include "data/MainDataModule.h"
#include "import/InboxWatch.h"
#include "import/LocalFileName.h"
#include "import/OriginalStore.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace wzx::cli {

namespace {

// Messages of the runs on stderr (the journal, under the service); nothing is asked.
class LogFeedback : public ImportFeedback
{
public:
    // Neither question waits for a person: both return false at once, and nothing is read from
    // stdin.
    bool answersAtOnce() const override { return true; }
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return false; }
    void showError(const QString &text) override { std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(text)); }
    // Skipped files get the same "Fehler:" line as errors.
    void reportSkipped(const QString &text) override { showError(text); }
    void reportAlreadyImported(const QString &text) override
    {
        std::fprintf(stderr, "Hinweis: %s\n", qUtf8Printable(text));
    }
    // The summary is dropped, because logPass prints its own counts after each pass.
    void showSummary(const QString &) override {}
    void showCancelled(const QString &text) override { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }
    void setStatus(const QString &text, int panel) override
    {
        // Only non-empty text for panel 2 is logged. Status text for other panels is dropped.
        if (panel == 2 && !text.isEmpty())
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    }
};

int usage(const QString &what)
{
    return usageError(QStringLiteral("watch"), what);
}

// For the tests of a kill at a given moment: WZX_WATCH_HALT names the moment, WZX_WATCH_HALT_MARKER a
// file written when it is reached; then the program waits to be killed.
void haltAtMomentForTests(const QString &moment)
{
    const QByteArray wanted = qgetenv("WZX_WATCH_HALT");
    // If the variable is unset or names another moment, the function returns at once and the watch
    // goes on normally.
    if (wanted.isEmpty() || moment != QString::fromUtf8(wanted))
        return;
    QFile marker(QString::fromLocal8Bit(qgetenv("WZX_WATCH_HALT_MARKER")));
    // The marker is written only if it opens. An unset marker variable gives an empty file name,
    // the open fails, and the wait below still follows.
    if (marker.open(QIODevice::WriteOnly))
        marker.write(moment.toUtf8());
    marker.close();
    // pause() returns after each handled signal. While StopSignals is alive, SIGINT, SIGTERM and
    // SIGHUP only set a flag, so the loop keeps waiting until a signal ends the process.
    for (;;)
        ::pause();
}

// Waits up to milliseconds, ending early when a stop signal comes.
void waitUnlessStopped(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The wait is split into 50 ms steps, so a stop signal ends it within about 50 ms. With the
    // default 2 s interval, that is up to 40 steps.
    while (timer.elapsed() < milliseconds && StopSignals::received() == 0)
        QThread::msleep(50);
}

// The protocol of each truckload the pass imported, as PDF/A beside its original in the archive.
void writeProtocols(const QSqlDatabase &db, const QString &archiveFolder, qint64 runId)
{
    // A run id of 0 returns before any query.
    if (runId == 0)
        return;
    for (const ArchivedTruckload &truckload : archivedTruckloadsOfRun(db, runId)) {
        const QString original = archivedFilePath(archiveFolder, truckload.archivePath);
        // A truckload whose original cannot be located in the archive folder gets no protocol and
        // no message.
        if (original.isEmpty())
            continue;
        // The PDF name is the original's path plus ".Fuhre-", the truckload number (or the FF_ID
        // when the number is empty) passed through archiveSafeName, and ".pdf". For original
        // "x.zip" and FF_ID 7 without a number, the stem is "7".
        const QString pdf = original + QStringLiteral(".Fuhre-")
                            + archiveSafeName(truckload.truckloadNumber.isEmpty() ? QString::number(truckload.ffId)
                                                                                  : truckload.truckloadNumber)
                            + QStringLiteral(".pdf");
        PrintRequest request;
        // Family 1 takes FuhrinfoInd, and every other family takes FuhrinfoA.
        request.printout = truckload.family == 1 ? Printout::FuhrinfoInd : Printout::FuhrinfoA;
        request.currentTruckload = truckload.ffId;
        bool ok = false;
        QString error;
        // The exception is caught per truckload, so one failed protocol does not stop the others
        // or the watch loop.
        try {
            runPrintout(db, request, pdfWriter(pdf, &ok, &error, true));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Written protocols are listed on stdout, and failures go to stderr with their reason.
        if (ok)
            std::printf("Protokoll: %s\n", qUtf8Printable(pdf));
        else
            std::fprintf(stderr, "Fehler: Das Protokoll %s konnte nicht geschrieben werden: %s\n", qUtf8Printable(pdf),
                         qUtf8Printable(error));
    }
}

void logPass(const InboxPassResult &pass)
{
    for (const QString &line : pass.lines)
        std::printf("%s\n", qUtf8Printable(line));
    // The counts line appears only when the pass handled at least one file. An idle pass prints
    // only its lines, if any.
    if (pass.imported + pass.alreadyImported + pass.refused > 0)
        std::printf("Eingang: %d Datei(en) importiert, %d bereits importiert, %d abgelehnt, %s\n", pass.imported,
                    pass.alreadyImported, pass.refused,
                    qUtf8Printable(QTime::currentTime().toString(QStringLiteral("hh:mm"))));
    // stdout to a pipe or journal is block-buffered, so each pass is flushed to make its lines
    // appear at once.
    std::fflush(stdout);
}

int runWatch(const QStringList &args)
{
    bool once = false;
    InboxOptions options;
    // The settings file gives the defaults, and the options below override them.
    const InboxSettings settings = InboxSettings::read();
    options.archiveFolder = settings.archive;
    double intervalSeconds = 2.0;
    bool protocols = settings.protocolPdf;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // value() consumes the next argument by advancing i. A missing value gives an empty
        // string, which --archive, --duplicates and --intervall each reject as a usage error.
        const auto value = [&]() { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--once")) {
            once = true;
        } else if (a == QLatin1String("--pdf")) {
            protocols = true;
        } else if (a == QLatin1String("--archive")) {
            options.archiveFolder = value();
            if (options.archiveFolder.isEmpty())
                return usage(QStringLiteral("--archive braucht einen Ordner."));
        } else if (a == QLatin1String("--duplicates")) {
            const QString answer = value();
            if (answer == QLatin1String("replace"))
                options.replaceDuplicates = true;
            else if (answer == QLatin1String("skip"))
                options.replaceDuplicates = false;
            else
                return usage(QStringLiteral("--duplicates erwartet replace oder skip."));
        } else if (a == QLatin1String("--intervall")) {
            bool ok = false;
            intervalSeconds = value().toDouble(&ok);
            if (!ok || intervalSeconds < 0.05 || intervalSeconds > 3600)
                return usage(QStringLiteral("--intervall erwartet Sekunden zwischen 0,05 und 3600."));
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("Unbekannte Option „%1“.").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.size() > 1)
        return usage(QStringLiteral("Nur ein Eingangsordner ist möglich."));
    options.inbox = positional.isEmpty() ? settings.inbox : positional.first();
    if (options.inbox.isEmpty())
        return usage(QStringLiteral("Kein Eingangsordner angegeben und keiner eingestellt (EINGANG in WZXReader.ini)."));
    // A missing inbox exits with ExitUsage (2), as the help text lists, before the database is
    // opened.
    if (!isLocalFolder(options.inbox)) {
        std::fprintf(stderr, "Der Eingangsordner %s existiert nicht.\n", qUtf8Printable(options.inbox));
        return ExitUsage;
    }
    // Both folders are made absolute here, before the watcher starts. The archive path also gets a
    // trailing '/'.
    options.inbox = QDir(options.inbox).absolutePath();
    if (!options.archiveFolder.isEmpty())
        options.archiveFolder = QDir(options.archiveFolder).absolutePath() + QLatin1Char('/');

    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    // Imports write, so a read-only database stops the command before any file is moved.
    if (!requireWritableDatabase(dataModule))
        return ExitDatabaseAccess;
    // This is created after the database checks. From here on, the three stop signals only set the
    // flag that stop() reads, and the destructor restores the old handlers on every return below.
    const StopSignals stopSignals;
    LogFeedback feedback;
    InboxWatcher watcher(dataModule.handle(), ImportLists::from(dataModule), feedback, options);
    // The hook lets the test variables stop the watcher at a named moment.
    watcher.setMomentHook(haltAtMomentForTests);
    QString error;
    // If the watcher cannot start on the inbox, the reason goes to stderr and the exit code is 2,
    // as for a wrong call.
    if (!watcher.start(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return ExitUsage;
    }
    // 2.0 s gives 2000 ms, and the smallest allowed 0.05 s gives 50 ms.
    const int intervalMs = int(intervalSeconds * 1000);
    // Without --archive and without a configured archive, configuredArchiveFolder supplies the
    // folder used for protocols and for the start message.
    const QString archiveFolder = options.archiveFolder.isEmpty() ? configuredArchiveFolder() : options.archiveFolder;
    const auto stop = [] { return StopSignals::received() != 0; };
    bool failed = false;
    if (once) {
        // Two looks, an interval apart: what is complete at the second is imported.
        watcher.lookForCompleteFiles();
        waitUnlessStopped(intervalMs);
        // A stop during the first wait ends with ExitOk before anything is imported.
        if (stop())
            return ExitOk;
        const InboxPassResult pass = watcher.pass(stop);
        logPass(pass);
        if (protocols)
            writeProtocols(dataModule.database(), archiveFolder, pass.runId);
        // A rejected file or a failed run gives ExitFailed. Protocols that could not be written do
        // not change the exit code.
        failed = pass.runFailed || pass.refused > 0;
        return failed ? int(ExitFailed) : int(ExitOk);
    }
    std::fprintf(stderr, "Eingang %s wird überwacht (Archiv %s).\n", qUtf8Printable(options.inbox),
                 qUtf8Printable(archiveFolder));
    // In this loop no pass result changes the exit code; only a stop signal ends it. The pass gets
    // stop too, so it can end after the current file.
    while (!stop()) {
        const InboxPassResult pass = watcher.pass(stop);
        logPass(pass);
        if (protocols)
            writeProtocols(dataModule.database(), archiveFolder, pass.runId);
        // The wait follows the pass, so the first pass runs right after the start message.
        waitUnlessStopped(intervalMs);
    }
    std::fprintf(stderr, "Überwachung beendet.\n");
    return ExitOk;
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("watch"),
    .synopsis = QStringLiteral("watch [--once] [--archive DIR] [OPTIONEN] [EINGANG]"),
    .summary = QStringLiteral("Überwacht einen Eingangsordner und importiert jede fertige XML- und ZIP-Datei darin."),
    .details = QStringLiteral(
        "  Eine Datei ist fertig, wenn kein Programm sie offen hat und Größe und Zeit\n"
        "  seit dem letzten Blick gleich sind; Namen wie *.part, *.tmp, ~* und .*\n"
        "  bleiben liegen, bis sie umbenannt sind. Jede Datei wird durch Umbenennen in\n"
        "  einen Arbeitsordner übernommen (zwei Programme am selben Ordner importieren\n"
        "  sie nie doppelt), importiert und nach ARCHIV/JJJJ/MM/ verschoben; eine\n"
        "  abgelehnte Datei kommt nach EINGANG/Fehler/, die Gründe in NAME.fehler.txt\n"
        "  daneben. Eine Datei, deren SHA-256 schon gespeichert ist, wird nicht noch\n"
        "  einmal importiert, sondern mit dem Hinweis \"bereits importiert am ...\"\n"
        "  archiviert. SIGTERM beendet die Überwachung nach der laufenden Datei.\n"
        "Optionen:\n"
        "  --once                 nur die vorhandenen Dateien importieren, dann enden\n"
        "  --archive DIR          Archivordner (Vorgabe: ARCHIV in WZXReader.ini,\n"
        "                         sonst Archiv/ im Datenordner)\n"
        "  --duplicates replace|skip\n"
        "                         Antwort auf die Frage nach einer schon übernommenen\n"
        "                         Fuhre (Vorgabe skip)\n"
        "  --intervall SEKUNDEN   Abstand der Blicke in den Ordner (Vorgabe 2)\n"
        "  --pdf                  das Messprotokoll jeder importierten Fuhre als PDF/A\n"
        "                         neben ihr Original legen (Vorgabe: EINGANG_PDF)\n"
        "  EINGANG                der Eingangsordner (Vorgabe: EINGANG)\n"
        "Exit-Codes:\n"
        "  0  beendet (mit --once: alles importiert)\n"
        "  1  mit --once: eine Datei wurde abgelehnt, oder ein Import wurde\n"
        "     zurückgenommen\n"
        "  2  falscher Aufruf, der Eingangsordner fehlt oder kann nicht benutzt werden\n"),
    .run = runWatch,
    .paints = true});

} // namespace

} // namespace wzx::cli
