// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>
#include <functional>

namespace wzx { class TMainDataModule; }

namespace wzx::cli {

// One command of wzx-revizi-cli. Each command lives in its own file in Source/cli/ and registers
// itself with a static CommandRegistration; the program folder (--home) is already set when it runs.
// Its help text lives here and nowhere else: "COMMAND --help" prints usageText(command), the program's
// --help lists the synopses; manual pages can be generated from the same fields.
struct Command
{
    QString name;       // "sql", "import", ...
    QString synopsis;   // one line for the help text, e.g. "sql STATEMENT"
    QString summary;    // what it does, German, one line
    QString details;    // options and exit codes of the command, German, lines indented by two blanks
    std::function<int(const QStringList &args)> run;   // args after the command name; exit code
    bool paints = false;   // renders reports: needs fonts and painting (a GUI application, offscreen)
};

// Exit codes shared by every command.
enum ExitCode : int {
    ExitOk = 0,
    ExitFailed = 1,        // the command ran and failed, or found something (see the command)
    ExitUsage = 2,         // wrong call, or the command could not run
    // 3 to 6: the database could not be used (exitCodeFor in data/DatabaseDiagnosis.h)
};

// The usage of one command: synopsis, summary, details and the shared exit codes.
QString usageText(const Command &command);
// The exit codes of the database that every command shares, for the help texts.
QString databaseExitCodesText();

struct CommandRegistration
{
    explicit CommandRegistration(Command command);
};

// Opens the program folder's database for a command; on failure prints what is wrong ("Datenbank nicht
// gefunden!" with the path, in use, cannot be written, damaged) on stderr and returns false.
bool openDatabase(TMainDataModule &dataModule);
// The exit code of a failed openDatabase (3 to 6).
int databaseExitCode(const TMainDataModule &dataModule);

// Parses the command line ("--home DIR COMMAND ARGS...") and runs the command; returns the exit code.
int run(const QStringList &arguments);

// Whether the command named on this command line paints (main then creates a GUI application).
bool commandPaints(int argc, char **argv);

} // namespace wzx::cli
