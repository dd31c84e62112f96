// SPDX-License-Identifier: GPL-3.0-or-later
// "empty --yes": empties the database (every import run with its data), backs it up and compacts it.
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "common/UserInteraction.h"

#include <cstdio>
#include <exception>

namespace wzx::cli {

namespace {

// Messages on the terminal, remembering whether an error was among them.
class CountingConsole : public ConsoleInteraction
{
public:
    void showErrorMessage(const QString &text) override
    {
        ++errors;
        ConsoleInteraction::showErrorMessage(text);
    }
    int errors = 0;
};

int runEmpty(const QStringList &args)
{
    if (args != QStringList{QStringLiteral("--yes")}) {
        return usageError(QStringLiteral("empty"),
                          QStringLiteral("Die Datenbank wird nur mit \"empty --yes\" entleert: alle Importe werden gelöscht."));
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    if (!requireWritableDatabase(dataModule))
        return ExitDatabaseAccess;
    CountingConsole console;
    setUserInteraction(&console);
    int result = 0;
    try {
        dataModule.EmptyDatabaseWithoutQuestion({}, {});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        result = 1;
    }
    setUserInteraction(nullptr);
    if (result == 0 && console.errors > 0)
        result = 1;
    if (result == 0)
        std::printf("Datenbank entleert.\n");
    return result;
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
