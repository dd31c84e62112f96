#include "cli/CliCommands.h"

#include "data/ProgramPaths.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

namespace wzx::cli {

namespace {
const char *const kUsage =
    "Befehle:\n"
    "  sql STATEMENT      fuehrt eine Abfrage aus und gibt die Zeilen mit ';' getrennt aus\n"
    "  empty --yes        leert die Datenbank (Importdaten) und komprimiert sie\n";
} // namespace

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("WZX-Revizi auf der Kommandozeile.\n\n") + QString::fromUtf8(kUsage));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Programmordner DIR statt des Ordners des Programms."),
                      QStringLiteral("DIR")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("Befehl und seine Argumente."));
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
    const QStringList positional = parser.positionalArguments();
    std::fprintf(stderr, "Unbekannter Befehl: %s\n", qUtf8Printable(positional.first()));
    return 2;
}

} // namespace wzx::cli
