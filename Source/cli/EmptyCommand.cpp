// SPDX-License-Identifier: GPL-3.0-or-later
// "empty --yes": empties the database (every import run with its data), backs it up and compacts it.
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"

#include <cstdio>
#include <exception>

namespace wzx::cli {

namespace {

// Accepts exactly one argument, "--yes": "empty", "empty -y" and "empty --yes --yes" all exit with
// 2 and the warning, without the synopsis that usageError would add.
int runEmpty(const QStringList &args)
{
    if (args != QStringList{QStringLiteral("--yes")}) {
        std::fprintf(stderr, "Die Datenbank wird nur mit \"empty --yes\" entleert: alle Importe werden gelöscht.\n");
        return 2;
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    MaintenanceResult result;
    try {
        // A thrown exception becomes a failed result carrying its what() text, so both kinds of
        // failure leave through the same branch with exit code 1.
        result = dataModule.EmptyDatabaseWithoutQuestion({}, {});
    } catch (const std::exception &e) {
        result = {false, QString::fromUtf8(e.what())};
    }
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.message.toLocal8Bit().constData());
        return 1;
    }
    std::printf("Datenbank entleert.\n");
    return 0;
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("empty"),
    .synopsis = QStringLiteral("empty --yes"),
    .summary = QStringLiteral("Entleert die Datenbank (alle Importe), legt vorher die Sicherungskopie WZXReader.mdb_ an "
                              "und komprimiert sie."),
    .details = QStringLiteral("Exit-Codes:\n"
                              "  0  entleert\n"
                              "  1  fehlgeschlagen (ohne Sicherungskopie wird nichts gelöscht)\n"
                              "  2  ohne --yes aufgerufen\n"),
    .run = runEmpty});

} // namespace

} // namespace wzx::cli
