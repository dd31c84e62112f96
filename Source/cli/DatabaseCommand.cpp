// SPDX-License-Identifier: GPL-3.0-or-later
// "database init": makes the schema on an empty PostgreSQL database (the one --database, WZX_DATABASE or
// the ini names), from the same definitions the SQLite file is built from. "database transfer --to ZIEL":
// moves every row of the chosen database into ZIEL (a file onto a server, or a server into a file).
#include "cli/CliCommands.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/DatabaseTransfer.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"
#include "data/SqlScript.h"
#include "data/ServerSchema.h"
#include "data/SqlRun.h"

#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace wzx::cli {

namespace {

// Takes no arguments after "init" and works only on a server location: it connects, has
// createServerSchema build the schema, and turns each kind of failure into its own exit code. A
// usage error gives ExitUsage, a failed connection gives ExitDatabaseMissing, and a thrown
// exception gives ExitFailed.
int runInit(const QStringList &args)
{
    // Any extra word, such as "database init now", is a usage error, so a typo never runs the
    // schema build.
    if (!args.isEmpty())
        return usageError(QStringLiteral("database"), QStringLiteral("„database init“ erwartet keine weiteren Argumente."));
    const DatabaseLocation location = chosenDatabaseLocation();
    // A file location is a usage error rather than a failure: the help text counts "no server
    // database chosen" under exit code 2.
    if (!location.isServer()) {
        return usageError(QStringLiteral("database"),
                          QStringLiteral("„database init“ richtet eine Datenbank auf einem PostgreSQL-Server ein; die "
                                         "Datenbankdatei bringt das Programm mit. Bitte den Server mit --database "
                                         "postgresql://... angeben."));
    }
    DatabaseConnection connection(QStringLiteral("DatabaseInit"));
    QString error;
    // On failure open fills error. Its text is trimmed so the hint about where the password comes
    // from follows on its own line.
    if (!connection.open(location, &error)) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QStringLiteral("Keine Verbindung zur Datenbank (%1):\n%2\nEin Passwort wird aus "
                                                   "~/.pgpass, PGPASSWORD oder einer Dienstdatei gelesen.")
                                        .arg(location.displayText(), error.trimmed())));
        return ExitDatabaseMissing;
    }
    // createServerSchema reports failure by throwing; its what() text goes to stderr unchanged.
    try {
        createServerSchema(connection.handle());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return ExitFailed;
    }
    // The success line goes to stdout and every error to stderr, so a script can keep the two
    // apart.
    std::printf("%s\n", qUtf8Printable(QStringLiteral("Datenbank eingerichtet (%1, Schema-Version %2).")
                                           .arg(location.displayText())
                                           .arg(kSchemaVersion)));
    return ExitOk;
}

// Expects exactly "--to ZIEL" in that order: "transfer --to x.db" is accepted, while "transfer
// x.db --to" and "transfer --to" are usage errors. After that the source and target sides are
// checked, an absent target file is built, both ends are opened and the schema versions are
// compared before any row moves.
int runTransfer(const QStringList &args)
{
    if (args.size() != 2 || args.first() != QLatin1String("--to"))
        return usageError(QStringLiteral("database"), QStringLiteral("„database transfer“ erwartet --to ZIEL (eine Datei oder postgresql://...)."));
    DatabaseLocation target;
    QString error;
    // The parser's own error text becomes the "what" of the usage message.
    if (!parseDatabaseLocation(args.at(1), &target, &error))
        return usageError(QStringLiteral("database"), error);
    const DatabaseLocation source = chosenDatabaseLocation();
    if (source.isServer() == target.isServer())
        return usageError(QStringLiteral("database"),
                          QStringLiteral("Übertragen wird von einer Datenbankdatei auf einen PostgreSQL-Server oder von "
                                         "einem Server in eine Datei."));
    // A new file gets the schema from the same definitions the delivered database is built from.
    if (!target.isServer() && !QFileInfo::exists(target.filePath)) {
        // Only a target file that does not yet exist is built here. An existing file is used as it
        // is and must then pass the version check below.
        if (!buildDatabaseFile(target.filePath, schemaDefinitionFiles(), &error)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("Die Datei %1 kann nicht angelegt werden.\n%2")
                                                            .arg(target.filePath, error)));
            return ExitFailed;
        }
    }
    // openDatabase prints its own reason on failure, and databaseExitCode maps that failure to
    // exit codes 3 to 6.
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    // The target gets its own named connection, separate from the data module's source connection.
    DatabaseConnection connection(QStringLiteral("TransferTarget"));
    if (!connection.open(target, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("Keine Verbindung zur Zieldatenbank (%1):\n%2")
                                                        .arg(target.displayText(), error.trimmed())));
        return ExitDatabaseMissing;
    }
    const QSqlDatabase targetDb = connection.handle();
    // Server and file targets read their schema version through different functions. On a server a
    // negative value is reported with missingServerSchemaText instead of as a version mismatch.
    const int targetVersion = target.isServer() ? serverSchemaVersion(targetDb) : schemaVersionOf(targetDb);
    if (target.isServer() && targetVersion < 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(missingServerSchemaText(target.displayText())));
        return ExitFailed;
    }
    // Any difference, older or newer, stops the command before a row is moved. For example, a
    // target at version 7 with kSchemaVersion 8 exits with ExitFailed.
    if (targetVersion != kSchemaVersion) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("Die Zieldatenbank hat die Schema-Version %1, dieses "
                                                                   "Programm %2; es wird nichts übertragen.")
                                                        .arg(targetVersion).arg(kSchemaVersion)));
        return ExitFailed;
    }
    try {
        // Progress lines from transferDatabase go to stderr as they come. Only the "source →
        // target" line and the report text go to stdout.
        const TransferReport report = transferDatabase(dataModule.handle(), connection.handle(), [](const QString &line) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(line));
        });
        std::printf("%s\n", qUtf8Printable(QStringLiteral("%1 → %2\n").arg(source.displayText(), target.displayText())
                                               + report.text()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return ExitFailed;
    }
    return ExitOk;
}

// Dispatches on the first word and passes the rest with that word removed. For example, "transfer
// --to x.db" reaches runTransfer as "--to x.db".
int runDatabase(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("database"), QStringLiteral("Es fehlt, was geschehen soll (init oder transfer)."));
    const QString action = args.first();
    if (action == QLatin1String("init"))
        return runInit(args.mid(1));
    if (action == QLatin1String("transfer"))
        return runTransfer(args.mid(1));
    return usageError(QStringLiteral("database"), QStringLiteral("Unbekannte Aktion „%1“.").arg(action));
}

// Registered by a static object, so the command exists as soon as the program starts; the details
// text lists the exit codes 0 to 3 that the code above returns.
const CommandRegistration registration(Command{
    .name = QStringLiteral("database"),
    .synopsis = QStringLiteral("database init | database transfer --to ZIEL"),
    .summary = QStringLiteral("Richtet eine leere PostgreSQL-Datenbank (--database postgresql://...) mit allen "
                              "Tabellen, Sichten und Codelisten ein."),
    .details = QStringLiteral("Aktionen:\n"
                              "  init      legt das Schema in einer leeren Server-Datenbank an (in einer Transaktion)\n"
                              "  transfer  --to ZIEL kopiert jede Zeile jeder Tabelle mit ihren Nummern von der\n"
                              "            gewählten Datenbank (Datei oder Server) in ZIEL (Server-Adresse oder Datei;\n"
                              "            eine neue Datei wird angelegt), in einer Transaktion; prüft Zeilenzahl und\n"
                              "            Prüfsumme jeder Tabelle. Ein Ziel mit Daten wird nicht überschrieben.\n"
                              "Das Passwort des Servers kommt aus ~/.pgpass, PGPASSWORD oder einer Dienstdatei,\n"
                              "nie aus der Adresse.\n"
                              "Exit-Codes:\n"
                              "  0  eingerichtet oder übertragen\n"
                              "  1  fehlgeschlagen (die Zieldatenbank ist unverändert)\n"
                              "  2  falscher Aufruf, oder keine Server-Datenbank gewählt\n"
                              "  3  keine Verbindung zum Server\n"),
    .run = runDatabase});

} // namespace

} // namespace wzx::cli
