// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseAccess.h"

#include "data/MainDataModule.h"
#include "data/PostgresSession.h"
#include "data/SchemaVersion.h"

#include <QHash>
#include <QMutex>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace wzx {

namespace {
// The rights the program's writing needs; has_table_privilege is true when any one of a list is held,
// so each is asked alone. A table the database lacks counts as allowed (the statement will say more).
constexpr const char *kWriteRights =
    "select current_setting('transaction_read_only') = 'on'"
    " or not coalesce(has_table_privilege(to_regclass('wzxcheck'), 'INSERT'), true)"
    " or not coalesce(has_table_privilege(to_regclass('wzxfile'), 'INSERT'), true)"
    " or not coalesce(has_table_privilege(to_regclass('wzxfile'), 'UPDATE'), true)"
    " or not coalesce(has_table_privilege(to_regclass('wzxfile'), 'DELETE'), true)"
    " or not coalesce(has_table_privilege(to_regclass('node'), 'INSERT'), true)"
    " or not coalesce(has_table_privilege(to_regclass('nodedata'), 'INSERT'), true)"
    " or not coalesce(has_table_privilege(to_regclass('holzart'), 'UPDATE'), true)";

bool onServer(const TMainDataModule &dataModule)
{
    return dataModule.isOpen() && dataModule.handle().engine() == DatabaseEngine::PostgreSql;
}
} // namespace

bool serverRefusesWriting(const Database &db)
{
    pg_conn *connection = db.postgresHandle();
    if (!connection)
        return false;
    // Asked once per connection: the windows ask often, the rights do not change while it is open.
    static QMutex mutex;
    static QHash<QPair<quintptr, int>, bool> known;
    // The server process tells a new connection at the same address apart.
    const QPair<quintptr, int> key(reinterpret_cast<quintptr>(connection), PQbackendPID(connection));
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return it.value();
    }
    bool refuses = false;
    try {
        refuses = PostgresSession(connection).exec(kWriteRights).text(0, 0) == "t";
    } catch (const PostgresError &) {
        refuses = false;   // the statements themselves will say what fails
    }
    QMutexLocker lock(&mutex);
    known.insert(key, refuses);
    return refuses;
}

bool isReadOnly(const TMainDataModule &dataModule)
{
    // A server session is read-only when the schema is newer than this program (SchemaVersion) or the
    // role may not write.
    if (onServer(dataModule))
        return serverRefusesWriting(dataModule.handle());
    // The engine knows how the file was opened: SchemaVersion reopens a newer database read-only.
    if (!dataModule.isOpen())
        return false;
    sqlite3 *handle = dataModule.sqliteHandle();
    return handle && sqlite3_db_readonly(handle, "main") == 1;
}

bool DatabaseReadOnly()
{
    const TMainDataModule *dm = MainDataModule();
    return dm && isReadOnly(*dm);
}

QString readOnlyDatabaseText()
{
    const TMainDataModule *dm = MainDataModule();
    if (dm && onServer(*dm) && schemaVersionOf(dm->database()) <= kSchemaVersion)
        return QStringLiteral("Keine Berechtigung: Der Datenbankserver erlaubt diesem Benutzer nur das Lesen. "
                              "Importieren, Ändern und Löschen sind nicht möglich.");
    return QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet: sie wurde von einer neueren "
                          "Programmversion angelegt. Importieren, Ändern und Löschen sind nicht möglich.");
}

} // namespace wzx
