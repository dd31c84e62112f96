// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ContainsMatch.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace wzx {

bool containsText(const QString &text, const QString &part)
{
    if (text.isNull())
        return false;
    return text.toCaseFolded().contains(part.toCaseFolded());
}

namespace {

QString argumentText(sqlite3_value *value)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // sqlite3_value_bytes is read after sqlite3_value_text, so it gives the length of the UTF-8
    // form just produced; passing it keeps any embedded zero bytes instead of stopping at the
    // first one.
    return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
}

void containsFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Arguments that are not text, such as numbers, are turned into their text by
    // sqlite3_value_text; only SQL null gives a null result, which a where clause treats as no
    // match.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, containsText(argumentText(argv[0]), argumentText(argv[1])) ? 1 : 0);
}

} // namespace

bool registerContainsFunction(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    // Only Qt's SQLite driver reports its handle under this type name; a server connection returns
    // false here.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
    if (!connection)
        return false;
    // Registering again with the same name and argument count replaces the earlier function.
    return sqlite3_create_function(connection, "CONTAINS_TEXT", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &containsFunction, nullptr, nullptr)
           == SQLITE_OK;
}

} // namespace wzx
