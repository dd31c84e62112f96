// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ServerSchema.h"

#include "data/ClassViews.h"
#include "data/SchemaVersion.h"
#include "data/SqlDialect.h"
#include "data/SqlRun.h"
#include "data/Transaction.h"

#include "data/dataset/SqlParameters.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>

namespace wzx {

// Rows inserted by the schema files with explicit ids leave their identity sequences behind. For
// each identity column in the current schema, the next value is set to max + 1. For example, max
// 42 gives setval(…, 43, false), so the next id is 43; an empty table starts at 1.
void setIdentitiesAfterRows(const QSqlDatabase &db)
{
    SqlRows identities = execOrThrow(db, QStringLiteral("select table_name, column_name from information_schema.columns "
                                                        "where table_schema=current_schema() and is_identity='YES'"));
    QList<QPair<QString, QString>> columns;
    while (identities.next())
        columns.append({identities.value(0).toString(), identities.value(1).toString()});
    // pg_get_serial_sequence parses the table argument as a possibly qualified name and folds its
    // case, so the table goes in quoted; the column argument is taken literally, so it goes in as
    // it is.
    for (const auto &[table, column] : columns) {
        // Names from the server's catalogue, quoted as identifiers.
        execOrThrow(db, QStringLiteral("select setval(pg_get_serial_sequence(:T, :C), coalesce(max(%2), 0) + 1, false) "
                                       "from %1")
                            .arg(quotedIdentifier(table), quotedIdentifier(column)),
                    {{QStringLiteral("T"), quotedIdentifier(table)}, {QStringLiteral("C"), column}});
    }
}

// Reads the .sql files from the resource folder :/schema, sorted by name, so the file names set
// the order in which the statements run.
QStringList schemaDefinitionFiles()
{
    QStringList files;
    const QDir folder(QStringLiteral(":/schema"));
    for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

// Returns -1 when the version table is missing. An existing but empty table gives a null max,
// which converts to 0.
int serverSchemaVersion(const QSqlDatabase &db)
{
    const SqlDialect dialect(db);
    if (scalar(db, dialect.relationExistsQuery(QString::fromLatin1(kServerVersionTable))).toInt() == 0)
        return -1;
    return scalar(db, QStringLiteral("select max(SV_VERSION) from %1").arg(QLatin1String(kServerVersionTable))).toInt();
}

QString missingServerSchemaText(const QString &databaseName)
{
    return QStringLiteral("Die Datenbank „%1“ auf dem Server enthält noch keine Tabellen von WZX-Revizi. "
                          "Bitte zuerst „wzx-revizi-cli --database URL database init“ ausführen.")
        .arg(databaseName);
}

// Refuses any schema that already holds a table, then runs every definition file in one
// transaction: extensions and functions, the files, the rebuilt views, identity sequences, and
// finally the version table.
void createServerSchema(const QSqlDatabase &db)
{
    const QStringList files = schemaDefinitionFiles();
    if (files.isEmpty())
        throw SqlError(QStringLiteral("Die Schema-Definitionen fehlen im Programm."));
    const int tables = scalar(db, QStringLiteral("select count(1) from information_schema.tables "
                                                 "where table_schema=current_schema()"))
                           .toInt();
    // The message says whether the database is already set up (with its version) or just holds
    // other tables.
    if (tables > 0) {
        const int version = serverSchemaVersion(db);
        throw SqlError(version >= 0
                           ? QStringLiteral("Die Datenbank „%1“ ist bereits eingerichtet (Schema-Version %2).")
                                 .arg(db.databaseName())
                                 .arg(version)
                           : QStringLiteral("Die Datenbank „%1“ enthält bereits Tabellen. Das Schema wird nur in einer "
                                            "leeren Datenbank angelegt.")
                                 .arg(db.databaseName()));
    }
    // Until commit, any throw lets the guard roll back every statement, so a failure leaves the
    // database empty.
    TransactionGuard transaction(db);
    try {
        // Texts that compare without regard to case (the code lists, the duplicate check), and the German
        // sort order of the lists under the name the statements use.
        execOrThrow(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        execOrThrow(db, QStringLiteral("CREATE COLLATION IF NOT EXISTS german (provider = icu, locale = 'de-DE')"));
        // The filters' "contains" (data/ContainsMatch.h), which SQLite gets as a function of the program:
        // without regard to case, umlauts included, every character standing for itself.
        execOrThrow(db, QStringLiteral("CREATE FUNCTION CONTAINS_TEXT(t text, part text) RETURNS boolean LANGUAGE sql "
                                       "IMMUTABLE AS 'select strpos(lower(t collate german), lower(part collate german)) > 0'"));
        // The match runs on sqlCodeOnly, so text inside comments is not taken for a view
        // definition.
        static const QRegularExpression viewName(QStringLiteral("\\bCREATE\\s+VIEW\\s+(\\w+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QList<QPair<QString, QString>> views;
        for (const QString &path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw SqlError(QStringLiteral("Die Schema-Definition %1 kann nicht gelesen werden.").arg(path));
            for (const QString &statement : splitSqlStatements(QString::fromUtf8(file.readAll()))) {
                const QString translated = serverDefinition(statement);
                // Statements whose translation for the server is empty are skipped.
                if (translated.isEmpty())
                    continue;
                execOrThrow(db, translated);
                if (const auto view = viewName.match(sqlCodeOnly(translated)); view.hasMatch())
                    views.append({view.captured(1), translated});
            }
        }
        // A view's "*" is expanded when the server creates it (SQLite expands it at each query): the views
        // are made again after the last file, with every column the later files added to their tables.
        for (auto it = views.crbegin(); it != views.crend(); ++it)
            execOrThrow(db, QStringLiteral("DROP VIEW %1").arg(it->first));
        // Views are dropped in the reverse order of their creation, so a view built on an earlier
        // one goes first; they are then created again in their original order.
        for (const auto &[name, statement] : views)
            execOrThrow(db, statement);
        // The class views are built from the classes that the files have just inserted.
        if (!RebuildViews(db))
            throw SqlError(QStringLiteral("Die Klassen-Sichten konnten nicht angelegt werden."));
        // This runs after every file has inserted its rows, so each sequence sees the final
        // maximum.
        setIdentitiesAfterRows(db);
        // The version table comes last. Because it is created in the same transaction, a database
        // that has it also has everything before it.
        execOrThrow(db, QStringLiteral("CREATE TABLE %1 (SV_VERSION INTEGER NOT NULL)").arg(QLatin1String(kServerVersionTable)));
        execOrThrow(db, QStringLiteral("INSERT INTO %1 (SV_VERSION) VALUES (:V)").arg(QLatin1String(kServerVersionTable)),
                    {{QStringLiteral("V"), kSchemaVersion}});
        execOrThrow(db, QStringLiteral("ANALYZE"));
    } catch (const SqlError &e) {
        // Only SqlError is caught; it is rethrown with a German sentence in front of it after the
        // guard has rolled back.
        throw SqlError(QStringLiteral("Das Schema konnte nicht angelegt werden; die Datenbank ist unverändert.\n")
                       + QString::fromUtf8(e.what()));
    }
    transaction.commit();
}

} // namespace wzx
