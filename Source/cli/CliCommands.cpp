// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliCommands.h"

#include "data/BusyWait.h"
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace wzx::cli {

namespace {
std::vector<Command> &registry()
{
    static std::vector<Command> commands;
    return commands;
}

QString commandList()
{
    auto commands = registry();
    std::sort(commands.begin(), commands.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    QString text = QStringLiteral("Befehle:\n");
    for (const Command &c : commands)
        text += QStringLiteral("  %1\n      %2\n").arg(c.synopsis, c.summary);
    return text;
}

bool isHelpOption(const QString &arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }
} // namespace

QString databaseExitCodesText()
{
    return QStringLiteral("  3  Datenbank nicht gefunden\n"
                          "  4  Datenbank wird von einem anderen Programm benutzt (nach der Wartezeit)\n"
                          "  5  Datenbank kann nicht gelesen oder geschrieben werden\n"
                          "  6  Datenbank ist beschädigt (keine Datenbank, abgeschnitten, Prüfung fehlgeschlagen)\n");
}

QString usageText(const Command &command)
{
    QString text = QStringLiteral("Aufruf: wzx-revizi-cli [--home DIR] [--busy-timeout SEKUNDEN] ") + command.synopsis
                   + QStringLiteral("\n\n") + command.summary + QStringLiteral("\n");
    if (!command.details.isEmpty())
        text += QStringLiteral("\n") + command.details;
    text += QStringLiteral("\nExit-Codes der Datenbank:\n") + databaseExitCodesText();
    return text;
}

bool openDatabase(TMainDataModule &dataModule)
{
    QString message;
    if (dataModule.open(&message))
        return true;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return false;
}

int databaseExitCode(const TMainDataModule &dataModule)
{
    const int code = exitCodeFor(dataModule.openProblem());
    return code == 0 ? int(ExitFailed) : code;
}

CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("WZX-Revizi auf der Kommandozeile.\n\n") + commandList()
                                     + QStringLiteral("\n\"BEFEHL --help\" zeigt die Hilfe eines Befehls.\n\n"
                                                      "Exit-Codes:\n  0  erfolgreich\n  1  Fehler (siehe Befehl)\n"
                                                      "  2  falscher Aufruf, oder der Befehl konnte nicht laufen\n")
                                     + databaseExitCodesText());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Programmordner DIR statt des Ordners des Programms."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("busy-timeout"),
                      QStringLiteral("So lange auf ein anderes Programm warten, das die Datenbank benutzt (Vorgabe 300)."),
                      QStringLiteral("SEKUNDEN")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("Befehl und seine Argumente."));
    // Everything after the command belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parser.isSet(QStringLiteral("help")) || parser.positionalArguments().isEmpty()) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return parser.isSet(QStringLiteral("help")) ? ExitOk : ExitUsage;
    }
    if (parser.isSet(QStringLiteral("home")))
        ProgramPaths::setProgramFolder(parser.value(QStringLiteral("home")));
    if (parser.isSet(QStringLiteral("busy-timeout"))) {
        bool ok = false;
        const double seconds = parser.value(QStringLiteral("busy-timeout")).toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 24 * 3600) {
            std::fprintf(stderr, "--busy-timeout: Sekunden zwischen 0 und 86400 erwartet\n");
            return ExitUsage;
        }
        setBusyWaitMilliseconds(int(seconds * 1000));
    }
    // The installed program's first start: the user's own copy of the delivered database.
    QString message;
    if (!ProgramPaths::provideUserDatabase(&message)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        return ExitUsage;
    }
    const QStringList positional = parser.positionalArguments();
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
    std::fprintf(stderr, "Unbekannter Befehl: %s\n", qUtf8Printable(positional.first()));
    return 2;
}

bool commandPaints(int argc, char **argv)
{
    // The first argument that is neither an option nor the value of --home names the command; a command
    // asked for its help paints nothing.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--home" || arg == "--busy-timeout") {
            ++i;
            continue;
        }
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
        return false;
    }
    return false;
}

} // namespace wzx::cli
