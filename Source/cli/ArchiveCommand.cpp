// SPDX-License-Identifier: GPL-3.0-or-later
// "archive verify [--archive DIR]": every archived original compared with its stored SHA-256.
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "import/OriginalArchive.h"
#include "import/OriginalRetrieval.h"

#include <QDir>
#include <cstdio>

namespace wzx::cli {

namespace {

// Reports a wrong call of "archive" on stderr and returns ExitUsage through usageError.
int usage(const QString &what)
{
    return usageError(QStringLiteral("archive"), what);
}

int runArchive(const QStringList &args)
{
    // args.value(0) is empty when no argument is given, so a bare "archive" also gets this error.
    if (args.value(0) != QLatin1String("verify"))
        return usage(QStringLiteral("Unterbefehl „verify“ erwartet."));
    QString archive;
    for (int i = 1; i < args.size(); ++i) {
        // A trailing "--archive" with no value falls to the else branch and is reported as an
        // unknown option. If the option is repeated, the last value wins.
        if (args.at(i) == QLatin1String("--archive") && i + 1 < args.size())
            archive = args.at(++i);
        else
            return usage(QStringLiteral("Unbekannte Option „%1“.").arg(args.at(i)));
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    // An explicit folder is made absolute and given a trailing slash.
    const QString folder = archive.isEmpty() ? configuredArchiveFolder() : QDir(archive).absolutePath() + QLatin1Char('/');
    int missing = 0, changed = 0, ok = 0;
    // Every finding is counted, but only missing and changed files are listed one by one.
    for (const ArchiveFinding &finding : verifyArchive(dataModule.database(), folder)) {
        switch (finding.kind) {
        case ArchiveFinding::Kind::Ok:
            ++ok;
            break;
        case ArchiveFinding::Kind::Missing:
            ++missing;
            std::printf("fehlt: %s (%s)\n", qUtf8Printable(finding.archivePath), qUtf8Printable(finding.fileName));
            break;
        case ArchiveFinding::Kind::Changed:
            ++changed;
            std::printf("verändert: %s (%s)\n", qUtf8Printable(finding.archivePath), qUtf8Printable(finding.fileName));
            break;
        }
    }
    std::printf("Archiv %s: %d Datei(en) unverändert, %d fehlen, %d verändert.\n", qUtf8Printable(folder), ok, missing,
                changed);
    // Any missing or changed file gives ExitFailed; with no findings at all the result is ExitOk.
    return missing + changed > 0 ? int(ExitFailed) : int(ExitOk);
}

// A namespace-scope object whose construction adds the command to the registry before run() looks
// it up.
const CommandRegistration registration(Command{
    .name = QStringLiteral("archive"),
    .synopsis = QStringLiteral("archive verify [--archive DIR]"),
    .summary = QStringLiteral("Prüft jede archivierte Originaldatei gegen ihren gespeicherten SHA-256."),
    .details = QStringLiteral(
        "  Listet fehlende und veränderte Dateien.\n"
        "Optionen:\n"
        "  --archive DIR   Archivordner (Vorgabe: ARCHIV in WZXReader.ini, sonst\n"
        "                  Archiv/ im Datenordner)\n"
        "Exit-Codes:\n"
        "  0  alle archivierten Dateien sind da und unverändert\n"
        "  1  eine Datei fehlt oder ist verändert\n"
        "  2  falscher Aufruf\n"),
    .run = runArchive});

} // namespace

} // namespace wzx::cli
