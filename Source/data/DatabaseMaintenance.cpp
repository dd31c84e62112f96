// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying and compacting the database file. Both work inside SQLite's own locking on the one file:
// another program that has the database open keeps writing into the same file, and a failure or a kill
// at any step leaves the database as it was (the engine's journal). On a server both go through
// ServerMaintenance (a pg_dump of the data instead of the copy beside the file, TRUNCATE, VACUUM).
#include "data/MainDataModule.h"

#include "common/ProgramPaths.h"
#include "data/SqlRun.h"
#include "common/UserInteraction.h"
#include "data/BusyWait.h"
#include "data/DatabaseCopy.h"
#include "data/ServerMaintenance.h"
#include "data/SharedChanges.h"
#include "data/Transaction.h"
#include "data/dataset/TQuery.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <sqlite3.h>

namespace wzx {

namespace {

// The import tables, children first: deleted in this order nothing ever points at a deleted row.
const char *const kImportTablesChildrenFirst[] = {"PRUEFBEFUND", "PRUEFFUHRE", "PRUEFSUMME", "DATEIFUHREN",
                                                  "XMLVERMESSIND", "XMLVERMESSSAGE", "NODEDATA", "NODE",
                                                  "FUHRKOPF", "WZXFILE", "WZXCHECK"};

// "1 Fuhre", "3 Fuhren".
QString countedText(qint64 n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::German).toString(n), n == 1 ? one : many);
}

// The first line of the question on a shared server: who else will see the empty database.
QString otherProgramsText(int others)
{
    if (others <= 0)
        return {};
    if (others == 1)
        return QStringLiteral("1 weiterer Arbeitsplatz ist verbunden; seine Listen zeigen danach die leere Datenbank.\n");
    return QStringLiteral("%1 weitere Arbeitsplätze sind verbunden; ihre Listen zeigen danach die leere Datenbank.\n")
        .arg(others);
}

QString engineError(sqlite3 *db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

// Compacts the file in place with VACUUM on a connection of its own: the engine rebuilds the file inside
// an exclusive lock and its journal, so other programs' connections stay valid.
bool vacuumInPlace(const QString &path, QString *error)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        installBusyWait(db);
        ok = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Under the write-ahead log the rebuilt pages are in the log: they go into the file now (as far
        // as no other program still reads the old pages), which then has its compacted size.
        if (ok)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    if (!ok)
        *error = QStringLiteral("Die Datenbank konnte nicht komprimiert werden.\n\n[%1]\n%2").arg(path, engineError(db));
    sqlite3_close(db);
    return ok;
}

// Every table whose foreign key points at an import table must be an import table itself; otherwise the
// fast delete below would leave rows pointing at nothing.
void refuseOutsideReferences(const QSqlDatabase &db)
{
    QStringList importTables;
    for (const char *table : kImportTablesChildrenFirst)
        importTables << QString::fromLatin1(table);
    SqlRows q = execOrThrow(db, QStringLiteral("select m.name, f.\"table\" from sqlite_master m, "
                                                 "pragma_foreign_key_list(m.name) f where m.type='table'"));
    while (q.next()) {
        const QString child = q.value(0).toString();
        const QString parent = q.value(1).toString();
        if (importTables.contains(parent, Qt::CaseInsensitive) && !importTables.contains(child, Qt::CaseInsensitive))
            throw SqlError(QStringLiteral("Die Tabelle %1 verweist auf %2; die Datenbank wurde nicht entleert.")
                               .arg(child, parent));
    }
}

// Writes the backup copy, then deletes the import data, in one transaction that holds the write lock
// from the copy to the commit: the copy is exactly the state the delete starts from, and no other
// program's import can come between them. The copy is complete and flushed before the first row goes;
// without it nothing is deleted (false, error says why). The delete goes children first, with foreign
// keys and secure delete off for it (the engine then drops whole tables instead of visiting each row
// through the cascades), and checks that no row points at a deleted one before it commits; any failure
// leaves everything as it was.
bool backUpAndDeleteImportData(const Database &db, const QString &backup, QString *error)
{
    refuseOutsideReferences(db.connection());
    PragmaGuard foreignKeys(db, "foreign_keys", QStringLiteral("OFF"));
    PragmaGuard secureDelete(db, "secure_delete", QStringLiteral("OFF"));
    TransactionGuard transaction(db);
    if (!writeBackupCopy(db.sqliteHandle(), backup, QStringLiteral("~"), error))
        return false;
    for (const char *table : kImportTablesChildrenFirst)
        execOrThrow(db.connection(), QStringLiteral("delete from ") + QString::fromLatin1(table));
    SqlRows orphans = execOrThrow(db.connection(), QStringLiteral("PRAGMA foreign_key_check"));
    if (orphans.next())
        throw SqlError(QStringLiteral("Nach dem Löschen verweist die Tabelle %1 auf gelöschte Zeilen; die Datenbank "
                                      "wurde nicht entleert.")
                           .arg(orphans.value(0).toString()));
    orphans.finish();
    announceToOtherPrograms(db.connection(), {SharedChange::Kind::DatabaseEmptied, 0});
    transaction.commit();
    return true;
}

bool onServer(const TMainDataModule &dm) { return dm.handle().engine() == DatabaseEngine::PostgreSql; }

// The server keeps the work of many users: the backup is a pg_dump of its data when pg_dump is
// installed (else the server's own backup applies, as the question said), then the import tables are
// emptied in one transaction. Nothing is closed; the server needs no compaction afterwards (TRUNCATE
// gives the space back at once).
MaintenanceResult emptyOnServer(TMainDataModule &dm, const std::function<void()> &beforeClose,
                                const std::function<void()> &afterReopen)
{
    MaintenanceResult result;
    if (beforeClose)
        beforeClose();
    {
        BusyScope busy;
        TQuery::suspendCursors(dm.handle());
        QString backupText = serverBackupNotice();
        if (!pgDumpProgram().isEmpty()) {
            const ServerBackup backup = dumpServerData(dm.handle(), ProgramPaths::dataFolder() + QStringLiteral("Sicherungen"));
            backupText = backup.message;
            if (!backup.ok)
                result = {false, QStringLiteral("Die Sicherung konnte nicht angelegt werden.\n\n") + backup.message
                                     + QStringLiteral("\n\nDie Datenbank wurde nicht entleert.")};
        }
        if (result.ok) {
            emptyServerImportData(dm.handle());
            result.message = backupText;
            emit dm.importedDataChanged({DataChange::Kind::DatabaseEmptied, 0});
        }
    }
    if (afterReopen)
        afterReopen();
    return result;
}

} // namespace

void TMainDataModule::EmptyDatabase(const std::function<void()> &beforeClose, const std::function<void()> &afterReopen)
{
    const qint64 truckloads = scalar(database(), QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")).toLongLong();
    const qint64 files = scalar(database(), QStringLiteral("select count(1) from WZXFILE where FF_ID=FF_FF_ID")).toLongLong();
    const QString question = otherProgramsText(otherProgramsConnected(handle()))
                             + QStringLiteral("Das Entleeren löscht %1 aus %2; Stammdaten, Codelisten und Einstellungen bleiben. "
                                            "%3\n")
                                 .arg(countedText(truckloads, QStringLiteral("Fuhre"), QStringLiteral("Fuhren")),
                                      countedText(files, QStringLiteral("Importdatei"), QStringLiteral("Importdateien")),
                                      onServer(*this) ? serverBackupNotice() : QStringLiteral("Vorher wird eine Sicherungskopie angelegt."))
                             + QStringLiteral("Sind Sie sicher?");
    if (!AskBeforeDestroying(question))
        return;
    const MaintenanceResult result = EmptyDatabaseWithoutQuestion(beforeClose, afterReopen);
    if (!result.ok) {
        ShowErrorMessage(result.message);
        return;
    }
    if (onServer(*this)) {
        ShowInformation(QStringLiteral("Die Datenbank wurde entleert. ") + result.message);
        return;
    }
    ShowInformation(QStringLiteral("Die Datenbank wurde entleert. Die Sicherungskopie des vorigen Stands liegt unter\n\n[")
                    + BackupPath()
                    + QStringLiteral("]\n\n\"Datei, Sicherung wiederherstellen\" holt diesen Stand zurück."));
}

MaintenanceResult TMainDataModule::EmptyDatabaseWithoutQuestion(const std::function<void()> &beforeClose,
                                                                const std::function<void()> &afterReopen)
{
    MaintenanceResult result;
    if (onServer(*this))
        return emptyOnServer(*this, beforeClose, afterReopen);
    {
        if (beforeClose)
            beforeClose();
        BusyScope busy;
        // Lists still being read would hold statements that keep the copy and the delete from running.
        TQuery::suspendCursors(handle());
        // The backup copy first, so that the user can go back to the state before emptying. Without it
        // nothing is deleted. Files, truckloads, their head values, nodes, values and measurement rows
        // go; master data, texts, code lists and settings stay.
        const QString path = DatabasePath();
        QString error;
        if (!backUpAndDeleteImportData(handle(), path + QLatin1Char('_'), &error)) {
            result = {false, QStringLiteral("Die Sicherungskopie konnte nicht angelegt werden.\n\n[") + path
                                 + QStringLiteral("_]\n") + error + QStringLiteral("\n\nDie Datenbank wurde nicht entleert.")};
        } else {
            close();
            const MaintenanceResult compacted = CompactDatabaseFile();
            if (!compacted.ok)
                result = {false, QStringLiteral("Die Datenbank wurde entleert, aber nicht komprimiert.\n\n") + compacted.message};
            QString message;
            if (!open(&message))
                throw SqlError(message);
            emit importedDataChanged({DataChange::Kind::DatabaseEmptied, 0});
        }
    }
    if (afterReopen)
        afterReopen();
    return result;
}

MaintenanceResult TMainDataModule::CompactDatabaseFile()
{
    BusyScope busy;
    if (onServer(*this)) {
        MaintenanceResult result;
        try {
            compactServerDatabase(handle());
        } catch (const SqlError &e) {
            result = {false, QString::fromUtf8(e.what())};
        }
        return result;
    }
    const bool wasOpen = isOpen();
    if (wasOpen)
        close();
    const QString path = DatabasePath();
    // A compacted copy that an earlier version of the program left behind.
    QFile::remove(path + QLatin1Char('x'));
    MaintenanceResult result;
    QString error;
    if (!vacuumInPlace(path, &error))
        result = {false, error};
    if (wasOpen) {
        QString message;
        if (!open(&message))
            throw SqlError(message);
    }
    return result;
}

} // namespace wzx
