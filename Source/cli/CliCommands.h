// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "common/ExitCodes.h"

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

// Exit codes shared by every command (common/ExitCodes.h, also listed by --help and the manual page).
using ExitCode = wzx::ProgramExit;
using wzx::ExitOk;
using wzx::ExitFailed;
using wzx::ExitUsage;

// The usage of one command: synopsis, summary, details and the shared exit codes.
QString usageText(const Command &command);
// The exit codes of the database that every command shares, for the help texts.
QString databaseExitCodesText();

// A wrong call of a command: what is wrong, the command's synopsis and where the help is, on stderr.
// Returns ExitUsage.
int usageError(const QString &command, const QString &what);

struct CommandRegistration
{
    explicit CommandRegistration(Command command);
};

// The installed program's first use of the database: the user's own copy of the delivered one, made
// only when a command needs it (openDatabase calls it). False, with the reason on stderr, when it
// cannot be made; the command then exits with ExitDatabaseAccess.
bool provideUserDatabase();

// Opens the program folder's database for a command; on failure prints what is wrong ("Datenbank nicht
// gefunden!" with the path, in use, cannot be written, damaged) on stderr and returns false.
bool openDatabase(TMainDataModule &dataModule);
// The exit code of a failed openDatabase (3 to 6).
int databaseExitCode(const TMainDataModule &dataModule);
// For a command that writes: false, with the reason on stderr, when the database is open only for
// reading (made by a newer version); the command then exits with ExitDatabaseAccess.
bool requireWritableDatabase(const TMainDataModule &dataModule);

// Parses the command line ("--home DIR COMMAND ARGS...") and runs the command; returns the exit code.
int run(const QStringList &arguments);

// Whether the command named on this command line paints (main then creates a GUI application).
bool commandPaints(int argc, char **argv);

} // namespace wzx::cli
