// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportStore.h"

#include "import/PostgresImportStore.h"
#include "import/SqliteImportStore.h"

namespace wzx {

std::unique_ptr<ImportStore> ImportStore::open(const Database &db)
{
    // Only the PostgreSQL engine gets the libpq store; any other engine value falls through to the
    // store built on the SQLite handle.
    if (db.engine() == DatabaseEngine::PostgreSql)
        return std::make_unique<PostgresImportStore>(db.postgresHandle());
    return std::make_unique<SqliteImportStore>(db.sqliteHandle());
}

} // namespace wzx
