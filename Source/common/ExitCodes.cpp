// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ExitCodes.h"

#include "common/CommandLine.h"

namespace wzx {

namespace {
// The order is load-bearing: databaseExitCodes() takes everything from index 3 on, so the four
// database codes must stay last and in order, and nothing may be inserted before them.
const ExitCodeText kCommandLine[] = {
    {ExitOk, "erfolgreich"},
    {ExitFailed, "Fehler, oder der Befehl hat etwas gefunden (siehe die Hilfe des Befehls)"},
    {ExitUsage, "falscher Aufruf, oder der Befehl konnte nicht laufen"},
    {ExitDatabaseMissing, "Datenbank nicht gefunden"},
    {ExitDatabaseInUse, "Datenbank wird von einem anderen Programm benutzt (nach der Wartezeit)"},
    {ExitDatabaseAccess, "Datenbank kann nicht gelesen oder geschrieben werden, oder sie ist nur zum "
                         "Lesen geöffnet (von einer neueren Programmversion angelegt) und der Befehl "
                         "würde sie ändern"},
    {ExitDatabaseDamaged, "Datenbank ist beschädigt (keine Datenbank, abgeschnitten, Prüfung fehlgeschlagen)"},
};

// The window program reports only codes 0 to 2, so this table stops there.
const ExitCodeText kWindow[] = {
    {ExitOk, "das Programm wurde normal beendet"},
    {ExitFailed, "die Datenbank konnte beim Start nicht geöffnet werden, oder das Bild von --screenshot "
                 "konnte nicht gespeichert werden"},
    {ExitUsage, "falscher Aufruf"},
};
} // namespace

std::span<const ExitCodeText> commandLineExitCodes() { return kCommandLine; }
std::span<const ExitCodeText> windowExitCodes() { return kWindow; }
// subspan(3) skips the entries for 0, 1 and 2 and leaves the four rows 3 to 6.
std::span<const ExitCodeText> databaseExitCodes() { return std::span<const ExitCodeText>(kCommandLine).subspan(3); }

QString exitCodeLines(std::span<const ExitCodeText> codes)
{
    QString text;
    // Each head is two blanks and the code, e.g. "  4", three columns wide. By wrappedEntry's
    // contract that leaves two blanks before column 5, so the text starts beside the number.
    for (const ExitCodeText &code : codes)
        text += wrappedEntry(QStringLiteral("  %1").arg(code.code), QString::fromUtf8(code.text), 5);
    return text;
}

} // namespace wzx
