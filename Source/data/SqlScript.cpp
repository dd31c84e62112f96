// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SqlScript.h"

#include "data/ClassViews.h"

#include <QFile>
#include <QSqlDatabase>
#include <sqlite3.h>

namespace wzx {

namespace {
bool execScript(sqlite3 *db, const QByteArray &sql, const QString &name, QString *error)
{
    char *message = nullptr;
    // sqlite3_exec runs every statement of the text in turn and stops at the first that fails. The
    // message it allocates is released with sqlite3_free, which also accepts null.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = name + QStringLiteral(": ") + QString::fromUtf8(message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}
// The class views come from the same code that rebuilds them when the classes change.
bool createClassViews(const QString &path, QString *error)
{
    // The path in the connection name keeps builds of different files apart in Qt's connection
    // registry.
    const QString connection = QStringLiteral("wzx-build-") + path;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            ok = RebuildViews(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok && error)
        *error = path + QStringLiteral(": the class views could not be created");
    return ok;
}
} // namespace

bool buildDatabaseFile(const QString &path, const QStringList &sqlFiles, QString *error)
{
    sqlite3 *db = nullptr;
    // SQLite may hand out a handle even when opening fails, so it is closed on this path as well.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        sqlite3_close(db);
        return false;
    }
    bool ok = execScript(db, "PRAGMA foreign_keys=ON; BEGIN;", path, error);
    for (const QString &file : sqlFiles) {
        if (!ok)
            break;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read ") + file;
            ok = false;
            break;
        }
        ok = execScript(db, f.readAll(), file, error);
    }
    // After a failure COMMIT is skipped, and closing the connection drops the open transaction, so
    // the file keeps nothing of the scripts.
    ok = ok && execScript(db, "COMMIT;", path, error);
    sqlite3_close(db);
    // The views are built over a separate Qt connection only after the scripts are committed and
    // the handle closed. If that step fails, false is returned while the file keeps its tables.
    return ok && createClassViews(path, error);
}

} // namespace wzx
