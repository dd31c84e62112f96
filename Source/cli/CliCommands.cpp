// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliCommands.h"

#include "data/BusyWait.h"
#include "data/DatabaseAccess.h"
#include "data/DatabaseLocation.h"
#include "data/MainDataModule.h"
#include "common/CommandLine.h"
#include "common/HomeFolder.h"
#include "common/ProgramPaths.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace wzx::cli {

namespace {
// A function-local static, so it is constructed on first use, before any registration object in
// another file pushes into it, whatever the order of static initialisation.
std::vector<Command> &registry()
{
    static std::vector<Command> commands;
    return commands;
}

const QString kProgram = QStringLiteral("wzx-revizi-cli");

// auto copies the registry, so sorting by name for display leaves the registration order
// untouched.
std::vector<Command> sortedCommands()
{
    auto commands = registry();
    std::sort(commands.begin(), commands.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    return commands;
}

// Each command prints its synopsis, followed by its summary wrapped with an indent of six spaces.
QString commandList()
{
    QString text = QStringLiteral("Befehle:\n");
    for (const Command &c : sortedCommands())
        text += QStringLiteral("  %1\n").arg(c.synopsis) + wrappedEntry(QString(6, QLatin1Char(' ')), c.summary, 6);
    return text;
}

// Serves both the parser and the help text; help and version take no value, and only help and
// version have short forms.
QList<CommandLineOption> programOptions()
{
    return {
        {QStringLiteral("help"), QString(), QStringLiteral("Diese Hilfe zeigen."), QLatin1Char('h')},
        {QStringLiteral("version"), QString(), QStringLiteral("Die Version zeigen."), QLatin1Char('v')},
        {QStringLiteral("home"), QStringLiteral("DIR"), QStringLiteral("Programmordner DIR statt des Ordners des Programms."), {}},
        {QStringLiteral("database"), QStringLiteral("URL"),
         QStringLiteral("Diese Datenbank benutzen: eine Datei (PFAD oder sqlite:PFAD) oder ein PostgreSQL-Server "
                        "(postgresql://BENUTZER@HOST:PORT/DATENBANK, ohne Passwort). Vorgabe: WZX_DATABASE, "
                        "DATENBANK in WZXReader.ini, sonst die Datenbankdatei im Datenordner."), {}},
        {QStringLiteral("busy-timeout"), QStringLiteral("SEKUNDEN"),
         QStringLiteral("So lange auf ein anderes Programm warten, das die Datenbank benutzt (Vorgabe 300)."), {}},
    };
}

const QString kSynopsis = QStringLiteral("Aufruf: wzx-revizi-cli [OPTIONEN] BEFEHL [ARGUMENTE...]\n");

QString helpText()
{
    return kSynopsis + QStringLiteral("\n")
           + wrappedEntry(QString(), QStringLiteral("WZX-Revizi auf der Kommandozeile: WZXDAT-Dateien importieren "
                                                    "und prüfen, Ausdrucke als PDF, SQL auf der Datenbank."), 0)
           + QStringLiteral("\n") + optionsHelpText(programOptions()) + QStringLiteral("\n") + commandList()
           + QStringLiteral("\n„BEFEHL --help“ zeigt die Hilfe eines Befehls.\n\nExit-Codes:\n")
           + exitCodeLines(commandLineExitCodes());
}

// No command given: the short usage on stderr.
QString shortUsage()
{
    QStringList names;
    for (const Command &c : sortedCommands())
        names << c.name;
    return kSynopsis + QStringLiteral("Befehle: ") + names.join(QStringLiteral(", "))
           + QStringLiteral("\n„wzx-revizi-cli --help“ zeigt die Hilfe.\n");
}

// Set by provideUserDatabase, so that databaseExitCode can tell a failure to provide the user
// database apart from a failure to open it.
bool s_userDatabaseFailed = false;

bool isHelpOption(const QString &arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }
} // namespace

QString databaseExitCodesText() { return exitCodeLines(databaseExitCodes()); }

// Uses the command's registered synopsis when the name matches, and the bare name otherwise. It
// writes to stderr and always returns ExitUsage.
int usageError(const QString &command, const QString &what)
{
    QString synopsis = command;
    for (const Command &c : registry()) {
        if (c.name == command)
            synopsis = c.synopsis;
    }
    std::fputs(qUtf8Printable(what + QStringLiteral("\nAufruf: wzx-revizi-cli ") + synopsis
                              + QStringLiteral("\n„wzx-revizi-cli %1 --help“ zeigt die Hilfe.\n").arg(command)),
               stderr);
    return ExitUsage;
}

QString usageText(const Command &command)
{
    QString text = QStringLiteral("Aufruf: wzx-revizi-cli [--home DIR] [--database URL] [--busy-timeout SEKUNDEN] ") + command.synopsis
                   + QStringLiteral("\n\n") + wrappedEntry(QString(), command.summary, 0);
    if (!command.details.isEmpty())
        text += QStringLiteral("\n") + command.details;
    text += QStringLiteral("\nExit-Codes der Datenbank:\n") + databaseExitCodesText();
    return text;
}

bool provideUserDatabase()
{
    QString message;
    // Stored as well as returned, so that a later databaseExitCode still knows why opening failed.
    s_userDatabaseFailed = !ProgramPaths::provideUserDatabase(&message);
    if (s_userDatabaseFailed)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return !s_userDatabaseFailed;
}

bool openDatabase(TMainDataModule &dataModule)
{
    if (!provideUserDatabase())
        return false;
    QString message;
    if (dataModule.open(&message))
        return true;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return false;
}

// exitCodeFor yields 0 when no open problem is recorded; that case is mapped to ExitFailed, so a
// failed open never exits with 0.
int databaseExitCode(const TMainDataModule &dataModule)
{
    if (s_userDatabaseFailed)
        return ExitDatabaseAccess;
    const int code = exitCodeFor(dataModule.openProblem());
    return code == 0 ? int(ExitFailed) : code;
}

// Prints the read-only text together with the database location; callers stop when this returns
// false.
bool requireWritableDatabase(const TMainDataModule &dataModule)
{
    if (!isReadOnly(dataModule))
        return true;
    std::fprintf(stderr, "%s\n[%s]\n", qUtf8Printable(readOnlyDatabaseText()), qUtf8Printable(dataModule.locationText()));
    return false;
}

// Runs during static initialisation from each command file's registration object.
CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

int run(const QStringList &arguments)
{
    // arguments[0] is the program itself and is skipped.
    const ParsedCommandLine line = parseCommandLine(arguments.mid(1), programOptions(), true);
    if (!line.error.isEmpty()) {
        std::fputs(qUtf8Printable(usageErrorText(kProgram, line.error)), stderr);
        return ExitUsage;
    }
    // Help and version are answered before a command is required, so "--version" alone exits with
    // ExitOk.
    if (line.isSet(QStringLiteral("help"))) {
        std::fputs(qUtf8Printable(helpText()), stdout);
        return ExitOk;
    }
    if (line.isSet(QStringLiteral("version"))) {
        std::printf("wzx-revizi-cli %s\n", WZX_VERSION);
        return ExitOk;
    }
    if (line.positional.isEmpty()) {
        std::fputs(qUtf8Printable(shortUsage()), stderr);
        return ExitUsage;
    }
    if (line.isSet(QStringLiteral("home")))
        setHomeFolder(line.value(QStringLiteral("home")));
    setDatabaseChoice(line.value(QStringLiteral("database")));
    // An invalid database choice is a usage error, reported before any command runs.
    if (QString error; !applyDatabaseChoice(nullptr, &error)) {
        std::fputs(qUtf8Printable(usageErrorText(kProgram, error)), stderr);
        return ExitUsage;
    }
    if (line.isSet(QStringLiteral("busy-timeout"))) {
        bool ok = false;
        const double seconds = line.value(QStringLiteral("busy-timeout")).toDouble(&ok);
        // The accepted range is 0 to 86400 seconds; fractions are allowed, so 1.5 becomes 1500 ms.
        // 86400 becomes 86,400,000 ms, which still fits in an int.
        if (!ok || seconds < 0 || seconds > 24 * 3600) {
            std::fputs(qUtf8Printable(usageErrorText(kProgram, QStringLiteral("--busy-timeout: Sekunden zwischen 0 "
                                                                              "und 86400 erwartet."))),
                       stderr);
            return ExitUsage;
        }
        setBusyWaitMilliseconds(int(seconds * 1000));
    }
    const QStringList &positional = line.positional;
    // The first positional word selects the command by exact name. A --help or -h anywhere among
    // its arguments shows its usage instead of running it.
    for (const Command &c : registry()) {
        if (c.name != positional.first())
            continue;
        const QStringList args = positional.mid(1);
        if (std::any_of(args.cbegin(), args.cend(), isHelpOption)) {
            std::fputs(qUtf8Printable(usageText(c)), stdout);
            return ExitOk;
        }
        return c.run(args);
    }
    std::fputs(qUtf8Printable(usageErrorText(kProgram, QStringLiteral("Unbekannter Befehl „%1“.").arg(positional.first()))),
               stderr);
    return ExitUsage;
}

// Works on the raw argv before any parsing. For example, with "--home /x audit --help", /x is
// skipped as the value of --home, audit is the command, and --help makes the result false.
bool commandPaints(int argc, char **argv)
{
    // The first argument that is neither an option nor the value of --home names the command; a command
    // asked for its help paints nothing.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--home" || arg == "--busy-timeout" || arg == "--database") {
            ++i;
            continue;
        }
        // Other options are skipped; "--database=URL" also starts with '-' and is skipped as a
        // single word.
        if (arg.startsWith('-'))
            continue;
        for (int j = i + 1; j < argc; ++j) {
            if (qstrcmp(argv[j], "--help") == 0 || qstrcmp(argv[j], "-h") == 0)
                return false;
        }
        for (const Command &c : registry()) {
            if (c.name == QString::fromLocal8Bit(arg))
                return c.paints;
        }
        // An unknown command word paints nothing.
        return false;
    }
    // No command word paints nothing.
    return false;
}

} // namespace wzx::cli
