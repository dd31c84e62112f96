// SPDX-License-Identifier: GPL-3.0-or-later
// "check [--json] PATH...": reads and checks documents as the import does, into a scratch copy of the
// database, and prints what it found. The user's database is only read, never written.
#include "cli/CliCommands.h"
#include "cli/StopSignals.h"
#include "cli/TerminalText.h"

#include "data/DatabaseCopy.h"
#include "data/DatabaseDiagnosis.h"
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "import/CheckReport.h"
#include "import/ImportRun.h"
#include "import/LocalFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

namespace wzx::cli {

namespace {

class StderrFeedback : public ImportFeedback
{
public:
    bool answersAtOnce() const override { return true; }
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return true; }
    void showError(const QString &text) override { std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(text)); }
    void reportSkipped(const QString &text) override
    {
        showError(text);
        notChecked << text;
    }
    void showSummary(const QString &) override {}
    // A signal stops the run before its next step; it rolls back in the scratch copy.
    bool cancelRequested() override { return StopSignals::received() != 0; }
    void showCancelled(const QString &) override { std::fprintf(stderr, "Fehler: Die Prüfung wurde abgebrochen.\n"); }
    QStringList notChecked;
};

int runCheck(const QStringList &args)
{
    bool json = false;
    bool strict = false;
    QStringList paths;
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (a == QLatin1String("--strict"))
            strict = true;
        else if (a.startsWith(QLatin1String("--")))
            return usageError(QStringLiteral("check"), QStringLiteral("Unbekannte Option „%1“.").arg(a));
        else
            paths << QFileInfo(a).absoluteFilePath();
    }
    if (paths.isEmpty())
        return usageError(QStringLiteral("check"), QStringLiteral("Es fehlt ein PFAD."));
    for (const QString &path : paths) {
        if (!localPathExists(path)) {
            std::fprintf(stderr, "Nicht gefunden: %s\n", qUtf8Printable(path));
            return 2;
        }
    }
    // The user's database is only read: one that cannot be written is checked all the same.
    if (!provideUserDatabase())
        return ExitDatabaseAccess;
    const QString database = DatabasePath();
    const DatabaseDiagnosis diagnosis = checkDatabaseFile(database);
    if (!diagnosis.usable() && diagnosis.problem != DatabaseProblem::NotWritable) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(diagnosis.message));
        return exitCodeFor(diagnosis.problem);
    }
    const StopSignals stopSignals;
    // The scratch program folder: its database, and the extraction folders of archives.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir().mkpath(scratch.filePath(QStringLiteral("Database")))) {
        std::fprintf(stderr, "Der Arbeitsordner der Prüfung kann nicht angelegt werden: %s\n",
                     qUtf8Printable(scratch.errorString()));
        return ExitUsage;
    }
    QString error;
    const int copied = copyDatabaseFile(database, scratch.filePath(QStringLiteral("Database/WZXReader.mdb")), &error);
    if (copied != SQLITE_OK) {
        const DatabaseDiagnosis failure = diagnoseOpenFailure(database, copied, error);
        std::fprintf(stderr, "%s\n", qUtf8Printable(failure.message));
        return exitCodeFor(failure.problem);
    }
    // The settings (the import's size limits) apply to the check as to the import.
    QFile::copy(ProgramPaths::settingsFilePath(), scratch.filePath(QStringLiteral("WZXReader.ini")));
    ProgramPaths::setProgramFolder(scratch.path() + QLatin1Char('/'));
    int result = ExitUsage;
    {
        TMainDataModule dataModule;
        if (!openDatabase(dataModule))
            return databaseExitCode(dataModule);
        StderrFeedback feedback;
        ImportRun run(dataModule, feedback);
        run.setDuplicateCheck(false);
        run.setKeepOriginals(false);   // a scratch copy keeps nothing
        if (run.run([&] { run.ImportPaths(paths, false); })) {
            try {
                CheckReport report = readCheckReport(dataModule.database(), run.runId());
                report.notChecked = feedback.notChecked;
                if (json)
                    std::fputs(QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented).constData(), stdout);
                else
                    writeText(stdout, report.toText());
                // Anything that could not be checked makes the check incomplete, whatever the rest found.
                // Plausibility findings count only when asked for with --strict.
                const bool found = report.hasFindings() || (strict && report.hasPlausibilityFindings());
                result = !report.notChecked.isEmpty() ? ExitUsage : found ? ExitFailed : ExitOk;
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
    }
    return result;
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("check"),
    .synopsis = QStringLiteral("check [--json] [--strict] PFAD..."),
    .summary = QStringLiteral("Prüft XML-Dateien, ZIP-Archive und Ordner in einer Arbeitskopie der Datenbank; die "
                              "Datenbank selbst wird nur gelesen."),
    .details = QStringLiteral("Optionen:\n"
                              "  --json    der Bericht als JSON (Plausibilität unter \"plausibility\")\n"
                              "  --strict  auch Befunde der Plausibilität ergeben Exit-Code 1\n"
                              "Exit-Codes:\n"
                              "  0  ohne Befund\n"
                              "  1  Fehler oder Kennzeichen NV/KA gefunden (mit --strict auch Befunde der\n"
                              "     Plausibilität)\n"
                              "  2  etwas wurde nicht geprüft (ein Archiv oder eine Datei, die nicht gelesen werden\n"
                              "     konnte: der Grund steht im Bericht unter \"Nicht geprüft\" bzw. \"notChecked\"),\n"
                              "     die Prüfung wurde abgebrochen, oder sie konnte nicht laufen\n"),
    .run = runCheck});

} // namespace

} // namespace wzx::cli
