// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseAccess.h"

#include "data/MainDataModule.h"
#include "data/SqlRun.h"

#include <sqlite3.h>

namespace wzx {

bool isReadOnly(const TMainDataModule &dataModule)
{
    // The engine knows how the file was opened: SchemaVersion reopens a newer database read-only.
    if (!dataModule.isOpen())
        return false;
    // A server session is read-only when the schema is newer than this program (SchemaVersion).
    if (dataModule.handle().engine() == DatabaseEngine::PostgreSql)
        return scalar(dataModule.database(), QStringLiteral("select current_setting('transaction_read_only')")).toString()
               == QLatin1String("on");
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
    return QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet: sie wurde von einer neueren "
                          "Programmversion angelegt. Importieren, Ändern und Löschen sind nicht möglich.");
}

} // namespace wzx
