// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseAccess.h"

#include "data/MainDataModule.h"

#include <sqlite3.h>

namespace wzx {

bool isReadOnly(const TMainDataModule &dataModule)
{
    // The engine knows how the file was opened: SchemaVersion reopens a newer database read-only.
    sqlite3 *handle = dataModule.isOpen() ? dataModule.sqliteHandle() : nullptr;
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
