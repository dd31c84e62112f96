// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseCopy.h"

#include "data/BusyWait.h"
#include "data/Database.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace wzx {

namespace {

QString engineMessage(sqlite3 *db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

// Flushes a written file to the disk before it takes its place.
bool syncFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(file.handle()) == 0;
}

} // namespace

int copyOpenDatabase(sqlite3 *source, const QString &target, QString *error)
{
    QFile::remove(target);
    sqlite3 *copy = nullptr;
    int code = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    // The copy is a new file that nobody else reads: no journal, and one flush at the end by the caller.
    if (code == SQLITE_OK)
        code = sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
        if (!backup) {
            code = sqlite3_errcode(copy);
        } else {
            // In one step: the source stays readable by others meanwhile, and nobody can change it
            // half-way through the copy.
            code = sqlite3_backup_step(backup, -1);
            // Finishing leaves the backup's outcome on the copy's connection.
            const int finished = sqlite3_backup_finish(backup);
            if (code == SQLITE_DONE)
                code = finished;
        }
    }
    if (code != SQLITE_OK && error)
        *error = engineMessage(copy);
    sqlite3_close(copy);
    // The copy carries the source's journal in its header; in the rollback journal it is one file that
    // opens anywhere, also where a write-ahead log cannot be used.
    if (code == SQLITE_OK && !useRollbackJournal(target)) {
        code = SQLITE_CANTOPEN;
        if (error)
            *error = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(target);
    }
    if (code != SQLITE_OK)
        QFile::remove(target);
    return code;
}

int copyDatabaseFile(const QString &from, const QString &target, QString *error)
{
    sqlite3 *source = nullptr;
    int code = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK) {
        installBusyWait(source);
        code = copyOpenDatabase(source, target, error);
    } else if (error) {
        *error = engineMessage(source);
    }
    sqlite3_close(source);
    return code;
}

bool writeBackupCopy(sqlite3 *source, const QString &backup, const QString &partSuffix, QString *error)
{
    const QString part = backup + partSuffix;
    QString reason;
    bool ok = copyOpenDatabase(source, part, &reason) == SQLITE_OK;
    if (ok && !syncFile(part)) {
        ok = false;
        reason = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(part);
    }
    if (ok && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(backup).constData()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        QFile::remove(part);
        if (error)
            *error = reason;
    }
    return ok;
}

} // namespace wzx
