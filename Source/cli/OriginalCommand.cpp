// SPDX-License-Identifier: GPL-3.0-or-later
// "original --truckload N --out FILE": the original file a truckload was delivered in, from the archive,
// byte for byte (a document that came inside a ZIP as the document itself).
#include "cli/CliCommands.h"
#include "cli/TruckloadArgument.h"

#include "data/MainDataModule.h"
#include "import/OriginalArchive.h"
#include "import/OriginalRetrieval.h"

#include <QDir>
#include <cstdio>

namespace wzx::cli {

namespace {

int usage(const QString &what)
{
    return usageError(QStringLiteral("original"), what);
}

// Each option takes the word after it as its value and skips it. A trailing "--out" with nothing
// after gets an empty value, which the check for required options then rejects.
int runOriginal(const QStringList &args)
{
    QString truckload, out, archive;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        // The comma expression stores the value and advances past it in one statement.
        if (a == QLatin1String("--truckload"))
            truckload = next, ++i;
        else if (a == QLatin1String("--out"))
            out = next, ++i;
        else if (a == QLatin1String("--archive"))
            archive = next, ++i;
        else
            return usage(QStringLiteral("Unbekannte Option „%1“.").arg(a));
    }
    // --archive stays optional; an empty value means the configured archive folder below.
    if (truckload.isEmpty() || out.isEmpty())
        return usage(QStringLiteral("--truckload und --out sind nötig."));
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    // An ffId of 0 means the text matched no truckload. Unlike report, this exits with ExitFailed,
    // not a usage error.
    const TruckloadChoice choice = resolveTruckload(dataModule.database(), truckload);
    if (choice.ffId == 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(choice.error));
        return ExitFailed;
    }
    // A given folder is made absolute and gets a trailing slash, so "arch" run from /home/u
    // becomes /home/u/arch/.
    const QString folder = archive.isEmpty() ? configuredArchiveFolder() : QDir(archive).absolutePath() + QLatin1Char('/');
    const OriginalBytes original = readOriginal(dataModule.database(), folder, choice.ffId);
    if (!original.ok) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(original.error));
        return ExitFailed;
    }
    QString error;
    // Only bytes that readOriginal returned with ok set reach the output file.
    if (!writeFileDurably(out, original.bytes, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return ExitFailed;
    }
    // The confirmation goes to stderr as well, so stdout stays empty.
    std::fprintf(stderr, "%s: %lld Bytes nach %s\n", qUtf8Printable(original.fileName),
                 static_cast<long long>(original.bytes.size()), qUtf8Printable(out));
    return ExitOk;
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("original"),
    .synopsis = QStringLiteral("original --truckload N --out DATEI [--archive DIR]"),
    .summary = QStringLiteral("Schreibt die Originaldatei, mit der eine Fuhre geliefert wurde, aus dem Archiv nach DATEI."),
    .details = QStringLiteral(
        "  Die Bytes werden vor dem Schreiben mit dem gespeicherten SHA-256 verglichen.\n"
        "  Ein Dokument aus einem ZIP-Archiv wird als das Dokument selbst geschrieben.\n"
        "Optionen:\n"
        "  --truckload N   die Fuhre: Fuhrnummer (FUHR_ID) oder FF_ID; fuhr:N oder ff:N\n"
        "                  sagen, welche\n"
        "  --out DATEI     wohin\n"
        "  --archive DIR   Archivordner (Vorgabe: ARCHIV in WZXReader.ini, sonst\n"
        "                  Archiv/ im Datenordner)\n"
        "Exit-Codes:\n"
        "  0  geschrieben\n"
        "  1  keine solche Fuhre, kein Original archiviert, Original fehlt oder ist\n"
        "     verändert\n"
        "  2  falscher Aufruf\n"),
    .run = runOriginal});

} // namespace

} // namespace wzx::cli
