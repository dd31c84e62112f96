// SPDX-License-Identifier: GPL-3.0-or-later
// "database init": makes the schema on an empty PostgreSQL database (the one --database, WZX_DATABASE or
// the ini names), from the same definitions the SQLite file is built from.
#include "cli/CliCommands.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/SchemaVersion.h"
#include "data/ServerSchema.h"
#include "data/SqlRun.h"

#include <cstdio>
#include <exception>

namespace wzx::cli {

namespace {

int runInit(const QStringList &args)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("database"), QStringLiteral("„database init“ erwartet keine weiteren Argumente."));
    const DatabaseLocation location = chosenDatabaseLocation();
    if (!location.isServer()) {
        return usageError(QStringLiteral("database"),
                          QStringLiteral("„database init“ richtet eine Datenbank auf einem PostgreSQL-Server ein; die "
                                         "Datenbankdatei bringt das Programm mit. Bitte den Server mit --database "
                                         "postgresql://... angeben."));
    }
    DatabaseConnection connection(QStringLiteral("DatabaseInit"));
    QString error;
    if (!connection.open(location, &error)) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QStringLiteral("Keine Verbindung zur Datenbank (%1):\n%2\nEin Passwort wird aus "
                                                   "~/.pgpass, PGPASSWORD oder einer Dienstdatei gelesen.")
                                        .arg(location.displayText(), error.trimmed())));
        return ExitDatabaseMissing;
    }
    try {
        createServerSchema(connection.handle());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return ExitFailed;
    }
    std::printf("%s\n", qUtf8Printable(QStringLiteral("Datenbank eingerichtet (%1, Schema-Version %2).")
                                           .arg(location.displayText())
                                           .arg(kSchemaVersion)));
    return ExitOk;
}

int runDatabase(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("database"), QStringLiteral("Es fehlt, was geschehen soll (init)."));
    const QString action = args.first();
    if (action == QLatin1String("init"))
        return runInit(args.mid(1));
    return usageError(QStringLiteral("database"), QStringLiteral("Unbekannte Aktion „%1“.").arg(action));
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("database"),
    .synopsis = QStringLiteral("database init"),
    .summary = QStringLiteral("Richtet eine leere PostgreSQL-Datenbank (--database postgresql://...) mit allen "
                              "Tabellen, Sichten und Codelisten ein."),
    .details = QStringLiteral("Aktionen:\n"
                              "  init  legt das Schema in einer leeren Server-Datenbank an (in einer Transaktion)\n"
                              "Das Passwort des Servers kommt aus ~/.pgpass, PGPASSWORD oder einer Dienstdatei,\n"
                              "nie aus der Adresse.\n"
                              "Exit-Codes:\n"
                              "  0  eingerichtet\n"
                              "  1  fehlgeschlagen (die Datenbank ist unverändert)\n"
                              "  2  falscher Aufruf, oder keine Server-Datenbank gewählt\n"
                              "  3  keine Verbindung zum Server\n"),
    .run = runDatabase});

} // namespace

} // namespace wzx::cli
