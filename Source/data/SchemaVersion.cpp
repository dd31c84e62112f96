// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SchemaVersion.h"

#include "data/Database.h"
#include "data/Transaction.h"

#include "data/AuditSchema.h"
#include "data/ClassViews.h"
#include "data/OriginalsSchema.h"
#include "data/DatabaseCopy.h"
#include "data/dataset/SqliteStatement.h"
#include "data/ServerSchema.h"
#include "data/SqlDialect.h"
#include "data/SqlRun.h"
#include "data/TruckloadHeads.h"
#include "data/ListFigures.h"
#include "common/UserInteraction.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace wzx {

namespace {
// Version 2: the stored query FM and the class views find a log's values by joins instead of one
// sub-select per value and class (the same rows, several times faster). The text of FM is the one of
// Database/050_stored_queries.sql; the class views are rebuilt from the classes when they exist.
constexpr const char *kJoinedViews =
    "DROP VIEW IF EXISTS FM;\n"
    "CREATE VIEW FM AS\n"
    "select\n"
    "HA.ND_VALUE as HOLZART,\n"
    "QR.ND_VALUE as Q,\n"
    "MD.ND_VALUE_FLOAT as STKLASSE,\n"
    "(select STK_NAME from STAERKEKLASSE where STK_VON<=MD.ND_VALUE_FLOAT and STK_BIS>=MD.ND_VALUE_FLOAT order by STK_VON, STK_BIS) AS STK_NAME,\n"
    "KU.ND_VALUE_FLOAT as FM,\n"
    "LG.ND_VALUE_FLOAT as LANGE,\n"
    "(select WL_NAME from WERKSLAENGE where WL_VON<=LG.ND_VALUE_FLOAT and WL_BIS>=LG.ND_VALUE_FLOAT and WL_HOLZART=HA.ND_VALUE order by WL_VON, WL_BIS) AS WL_NAME,\n"
    "WZXCHECK.*, WZXFILE.*, NODE.*\n"
    "from\n"
    "(WZXCHECK\n"
    " inner join WZXFILE on WZXFILE.FF_FC_ID=WZXCHECK.FC_ID)\n"
    " inner join NODE on NODE.N_FF_ID=WZXFILE.FF_ID\n"
    " left join NODEDATA HA on HA.ND_N_ID=NODE.N_ID and HA.ND_NAME='HA_ID'\n"
    " left join NODEDATA QR on QR.ND_N_ID=NODE.N_ID and QR.ND_NAME='Q_REG_ID'\n"
    " left join NODEDATA MD on MD.ND_N_ID=NODE.N_ID and MD.ND_NAME='MD_GER_OR_VOL'\n"
    " left join NODEDATA KU on KU.ND_N_ID=NODE.N_ID and KU.ND_NAME='FM_VOL_OR'\n"
    " left join NODEDATA LG on LG.ND_N_ID=NODE.N_ID and LG.ND_NAME='LAENGE_GES'\n"
    "where N_NAME='ESTPRO'";

// The class views of an existing database in the joined form, from its classes. Should the classes not
// make valid views (only possible through the SQL console), the views stay as they were: the old form
// is slower but gives the same rows.
void rebuildExistingClassViews(const QSqlDatabase &db)
{
    if (scalar(db, QStringLiteral("select count(1) from sqlite_master where type='view' and name='xFP_HA_Q'")).toInt() == 0)
        return;
    const QList<DiameterClass> classes = loadDiameterClasses(db);
    QSet<QString> names;
    for (const DiameterClass &c : classes)
        names.insert(c.name.toLower());
    if (classes.isEmpty() || names.size() != classes.size())
        return;
    execOrThrow(db, QStringLiteral("SAVEPOINT class_views"));
    try {
        execOrThrow(db, QStringLiteral("DROP VIEW IF EXISTS xFPQUAL"));
        execOrThrow(db, QStringLiteral("DROP VIEW xFP_HA_Q"));
        execOrThrow(db, xFP_HA_QStatement(classes).join(QLatin1Char('\n')));
        execOrThrow(db, xFPQUALStatement(classes).join(QLatin1Char('\n')));
    } catch (const SqlError &) {
        execOrThrow(db, QStringLiteral("ROLLBACK TO class_views"));
    }
    execOrThrow(db, QStringLiteral("RELEASE class_views"));
}

// Version 6: the columns of the originals that the table lacks (a database delivered before versions
// were kept may have them already); their indexes run before, so they are made after the columns here.
void addOriginalsColumns(const QSqlDatabase &db)
{
    QSet<QString> present;
    SqlRows columns = execOrThrow(db, QStringLiteral("PRAGMA table_info(WZXFILE)"));
    while (columns.next())
        present.insert(columns.value(QStringLiteral("name")).toString().toUpper());
    for (const OriginalsColumn &column : kOriginalsColumns) {
        if (!present.contains(QString::fromLatin1(column.name)))
            execOrThrow(db, QStringLiteral("ALTER TABLE WZXFILE ADD COLUMN %1 %2")
                                .arg(QString::fromLatin1(column.name), QString::fromLatin1(column.type)));
    }
    for (const QString &statement : QString::fromLatin1(kOriginalsIndexes).split(QLatin1Char(';')))
        execOrThrow(db, statement.trimmed());
}

// Version 5: the head values of the truckloads stored for the lists, filled for the stored truckloads,
// with the planner's figures for the new indexes.
void fillStoredTruckloadHeads(const QSqlDatabase &db)
{
    fillAllTruckloadHeads(db);
    execOrThrow(db, QStringLiteral("ANALYZE FUHRKOPF"));
}

// Version 7: the lists' stored figures (the audit's sums per truckload, the truckloads per file),
// filled for what is stored, with the planner's figures for the new tables.
void fillStoredListFigures(const QSqlDatabase &db)
{
    fillAllListFigures(db);
    execOrThrow(db, QStringLiteral("ANALYZE PRUEFSUMME"));
    execOrThrow(db, QStringLiteral("ANALYZE DATEIFUHREN"));
}

// Version 1 is the schema as it was delivered before versions were kept: only the number is new.
constexpr SchemaStep kSchemaSteps[] = {
    {1, ""},
    {2, kJoinedViews, rebuildExistingClassViews},
    // The check view's marker filter ("Nur NV, KA"): values holding a marker, by node.
    {3, "CREATE INDEX IF NOT EXISTS NODEDATA_MARKER ON NODEDATA(ND_N_ID) "
        "WHERE ND_VALUE='NV' COLLATE BINARY OR ND_VALUE='KA' COLLATE BINARY"},
    // The plausibility audit: its calculation rules and its findings, tables of their own.
    {4, kAuditSchema},
    // The lists' head values, stored with each truckload (data/TruckloadHeads.h).
    {5, kTruckloadHeadsSchema, fillStoredTruckloadHeads},
    // The originals: each document's hash and its place in the archive.
    {6, "", addOriginalsColumns},
    // The lists' figures summed once instead of at every opening (data/ListFigures.h).
    {7, kListFiguresSchema, fillStoredListFigures},
};
static_assert(std::size(kSchemaSteps) == kSchemaVersion, "one step per schema version");

// A consistent copy of the open database beside it; an earlier copy is replaced only by a complete one.
void writeBackup(const QSqlDatabase &db, const QString &backup)
{
    QString error;
    if (!writeBackupCopy(SqliteStatement::handleOf(db), backup, QStringLiteral(".part"), &error))
        throw SqlError(QStringLiteral("Die Sicherungskopie %1 konnte nicht geschrieben werden: %2").arg(backup, error));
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
    if (SqlDialect(db).isServer())
        return serverSchemaVersion(db);
    return scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

namespace {
QString newerDatabaseText(int found, int targetVersion, const QString &where)
{
    return QStringLiteral("Die Datenbank wurde von einer neueren Programmversion angelegt "
                          "(Version %1, dieses Programm kennt Version %2). Sie wird nur zum "
                          "Lesen geöffnet; Änderungen und Importe sind nicht möglich.\n\n[%3]")
        .arg(found)
        .arg(targetVersion)
        .arg(where);
}

// Runs the steps from version found to targetVersion in one transaction, each statement in the engine's
// words, and records the version after each step (the file's user_version, the server's table); throws
// (the transaction rolled back) when a step fails or is missing.
void runSteps(QSqlDatabase &db, std::span<const SchemaStep> steps, int found, int targetVersion)
{
    const SqlDialect dialect(db);
    int version = found;
    TransactionGuard transaction(db);
    for (const SchemaStep &step : steps) {
        if (step.toVersion <= version)
            continue;
        if (step.toVersion != version + 1 || step.toVersion > targetVersion)
            break;
        const QString text = QString::fromUtf8(step.sql);
        for (const QString &statement : dialect.isServer() ? splitSqlStatements(text) : text.split(QLatin1Char(';'))) {
            const QString translated = dialect.definition(statement);
            if (!translated.trimmed().isEmpty())
                execOrThrow(db, translated);
        }
        if (step.then)
            step.then(db);
        version = step.toVersion;
        if (dialect.isServer())
            execOrThrow(db, QStringLiteral("UPDATE %1 SET SV_VERSION = :V").arg(QLatin1String(kServerVersionTable)),
                        {{QStringLiteral("V"), version}});
        else
            execOrThrow(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    if (version != targetVersion)
        throw SqlError(QStringLiteral("Es fehlt der Schritt zur Version %1.").arg(version + 1));
    transaction.commit();
}

// The server keeps its version in a table; its DDL is transactional, so the steps run in one
// transaction without a copy beforehand (the server's own backup covers it). A newer schema makes the
// session read-only.
SchemaState ensureServerSchemaVersion(QSqlDatabase &db, std::span<const SchemaStep> steps, int targetVersion)
{
    const int found = serverSchemaVersion(db);
    if (found < 0)
        throw SqlError(missingServerSchemaText(db.databaseName()));
    if (found == targetVersion)
        return SchemaState::Current;
    if (found > targetVersion) {
        execOrThrow(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        ShowInformation(newerDatabaseText(found, targetVersion, db.databaseName()));
        return SchemaState::NewerReadOnly;
    }
    try {
        runSteps(db, steps, found, targetVersion);
    } catch (const std::exception &e) {
        const QString message = QStringLiteral("Die Datenbank konnte nicht von Version %1 auf Version %2 gebracht werden: "
                                               "%3\nSie ist unverändert.")
                                    .arg(found)
                                    .arg(targetVersion)
                                    .arg(QString::fromUtf8(e.what()));
        ShowErrorMessage(message);
        throw SqlError(message);
    }
    ShowInformation(QStringLiteral("Die Datenbank wurde von Version %1 auf Version %2 gebracht.").arg(found).arg(targetVersion));
    return SchemaState::Upgraded;
}
} // namespace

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
    if (SqlDialect(db).isServer())
        return ensureServerSchemaVersion(db, steps, targetVersion);
    const int found = schemaVersionOf(db);
    if (found == targetVersion)
        return SchemaState::Current;
    if (found > targetVersion) {
        reopenReadOnly(db);
        ShowInformation(newerDatabaseText(found, targetVersion, path));
        return SchemaState::NewerReadOnly;
    }
    const QString backup = schemaBackupPath(path, found);
    writeBackup(db, backup);
    try {
        runSteps(db, steps, found, targetVersion);
    } catch (const std::exception &e) {
        // The guard has rolled the steps back.
        const QString message = QStringLiteral("Die Datenbank konnte nicht von Version %1 auf Version %2 gebracht werden: "
                                      "%3\nSie ist unverändert; eine Sicherungskopie liegt in %4.")
                           .arg(found)
                           .arg(targetVersion)
                                    .arg(QString::fromUtf8(e.what()), backup);
        // The start-up reports only that the database could not be opened; this says why.
        ShowErrorMessage(message);
        throw SqlError(message);
    }
    // The user learns that the file changed and where the state before it lies.
    ShowInformation(QStringLiteral("Die Datenbank wurde von Version %1 auf Version %2 gebracht. Die Datenbank "
                                   "vorher liegt als Sicherungskopie in:\n\n%3")
                        .arg(found)
                        .arg(targetVersion)
                        .arg(backup));
    return SchemaState::Upgraded;
}

} // namespace wzx
