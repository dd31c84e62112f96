#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "data/ProgramPaths.h"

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
} // namespace

bool openDatabase(TMainDataModule &dataModule)
{
    QString message;
    if (dataModule.open(&message))
        return true;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return false;
}

CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("WZX-Revizi auf der Kommandozeile.\n\n") + commandList());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Programmordner DIR statt des Ordners des Programms."),
                      QStringLiteral("DIR")});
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
        return parser.isSet(QStringLiteral("help")) ? 0 : 2;
    }
    if (parser.isSet(QStringLiteral("home")))
        ProgramPaths::setProgramFolder(parser.value(QStringLiteral("home")));
    // The installed program's first start: the user's own copy of the delivered database.
    QString message;
    if (!ProgramPaths::provideUserDatabase(&message)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    for (const Command &c : registry()) {
        if (c.name == positional.first())
            return c.run(positional.mid(1));
    }
    std::fprintf(stderr, "Unbekannter Befehl: %s\n", qUtf8Printable(positional.first()));
    return 2;
}

bool commandPaints(int argc, char **argv)
{
    // The first argument that is neither an option nor the value of --home names the command.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--home") {
            ++i;
            continue;
        }
        if (arg.startsWith('-'))
            continue;
        for (const Command &c : registry()) {
            if (c.name == QString::fromLocal8Bit(arg))
                return c.paints;
        }
        return false;
    }
    return false;
}

} // namespace wzx::cli
