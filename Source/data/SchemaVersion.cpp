// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SchemaVersion.h"

#include "data/SqlRun.h"
#include "common/UserInteraction.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace wzx {

namespace {
// Version 1 is the schema as it was delivered before versions were kept: only the number is new.
constexpr SchemaStep kSchemaSteps[] = {
    {1, ""},
    // The check view's marker filter ("Nur NV, KA"): values holding a marker, by node.
    {2, "CREATE INDEX IF NOT EXISTS NODEDATA_MARKER ON NODEDATA(ND_N_ID) "
        "WHERE ND_VALUE='NV' COLLATE BINARY OR ND_VALUE='KA' COLLATE BINARY"},
};
static_assert(std::size(kSchemaSteps) == kSchemaVersion, "one step per schema version");

// A consistent copy of the open database beside it; an earlier copy is replaced only by a complete one.
void writeBackup(const QSqlDatabase &db, const QString &backup)
{
    const QString partial = backup + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        execOrThrow(db, QStringLiteral("VACUUM INTO :target"), {{QStringLiteral("target"), partial}});
    } catch (const SqlError &e) {
        QFile::remove(partial);
        throw SqlError(QStringLiteral("Die Sicherungskopie %1 konnte nicht geschrieben werden: %2")
                           .arg(backup, QString::fromUtf8(e.what())));
    }
    QFile::remove(backup);
    if (!QFile::rename(partial, backup)) {
        QFile::remove(partial);
        throw SqlError(QStringLiteral("Die Sicherungskopie %1 konnte nicht geschrieben werden.").arg(backup));
    }
}

void reopenReadOnly(QSqlDatabase &db)
{
    db.close();
    QString options = db.connectOptions();
    if (!options.contains(QStringLiteral("QSQLITE_OPEN_READONLY")))
        options = options.isEmpty() ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                    : options + QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open())
        throw SqlError(db.lastError().text());
    execOrThrow(db, QStringLiteral("PRAGMA foreign_keys=ON"));
}
} // namespace

int schemaVersionOf(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

QString schemaBackupPath(const QString &path, int version)
{
    return path + QStringLiteral(".schema%1").arg(version);
}

SchemaState ensureSchemaVersion(QSqlDatabase &db, const QString &path)
{
    return ensureSchemaVersion(db, path, kSchemaSteps, kSchemaVersion);
}

SchemaState ensureSchemaVersion(QSqlDatabase &db, const QString &path, std::span<const SchemaStep> steps,
                                int targetVersion)
{
    const int found = schemaVersionOf(db);
    if (found == targetVersion)
        return SchemaState::Current;
    if (found > targetVersion) {
        reopenReadOnly(db);
        ShowInformation(QStringLiteral("Die Datenbank wurde von einer neueren Programmversion angelegt "
                                       "(Version %1, dieses Programm kennt Version %2). Sie wird nur zum "
                                       "Lesen geöffnet; Änderungen und Importe sind nicht möglich.\n\n[%3]")
                            .arg(found)
                            .arg(targetVersion)
                            .arg(path));
        return SchemaState::NewerReadOnly;
    }
    const QString backup = schemaBackupPath(path, found);
    writeBackup(db, backup);
    int version = found;
    try {
        execOrThrow(db, QStringLiteral("BEGIN IMMEDIATE"));
        for (const SchemaStep &step : steps) {
            if (step.toVersion <= version)
                continue;
            if (step.toVersion != version + 1 || step.toVersion > targetVersion)
                break;
            for (const QString &statement : QString::fromUtf8(step.sql).split(QLatin1Char(';'))) {
                if (!statement.trimmed().isEmpty())
                    execOrThrow(db, statement);
            }
            version = step.toVersion;
            execOrThrow(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        }
        if (version != targetVersion)
            throw SqlError(QStringLiteral("Es fehlt der Schritt zur Version %1.").arg(version + 1));
        execOrThrow(db, QStringLiteral("COMMIT"));
    } catch (const std::exception &e) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        const QString message = QStringLiteral("Die Datenbank konnte nicht von Version %1 auf Version %2 gebracht werden: "
                                      "%3\nSie ist unverändert; eine Sicherungskopie liegt in %4.")
                           .arg(found)
                           .arg(targetVersion)
                                    .arg(QString::fromUtf8(e.what()), backup);
        // The start-up reports only that the database could not be opened; this says why.
        ShowErrorMessage(message);
        throw SqlError(message);
    }
    return SchemaState::Upgraded;
}

} // namespace wzx
