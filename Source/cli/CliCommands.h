#pragma once
#include <QStringList>
#include <functional>

namespace wzx { class TMainDataModule; }

namespace wzx::cli {

// One command of wzx-revizi-cli. Each command lives in its own file in Source/cli/ and registers
// itself with a static CommandRegistration; the program folder (--home) is already set when it runs.
struct Command
{
    QString name;       // "sql", "import", ...
    QString synopsis;   // one line for the help text, e.g. "sql STATEMENT"
    QString summary;    // what it does, German, one line
    std::function<int(const QStringList &args)> run;   // args after the command name; exit code
    bool paints = false;   // renders reports: needs fonts and painting (a GUI application, offscreen)
};

struct CommandRegistration
{
    explicit CommandRegistration(Command command);
};

// Opens the program folder's database for a command; on failure prints the start-up failure message
// ("Datenbank nicht gefunden!" with the path) on stderr and returns false.
bool openDatabase(TMainDataModule &dataModule);

// Parses the command line ("--home DIR COMMAND ARGS...") and runs the command; returns the exit code.
int run(const QStringList &arguments);

// Whether the command named on this command line paints (main then creates a GUI application).
bool commandPaints(int argc, char **argv);

} // namespace wzx::cli
