// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseCopy.h"

#include "data/BusyWait.h"
#include "data/Database.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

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

// A file the engine has open, by its own handle (the database file, or its journal or log). Read
// through the handle, not through a file descriptor of our own: closing another descriptor of the
// same file would drop the engine's locks on it.
sqlite3_file *engineFile(sqlite3 *db, int which)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", which, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

// Copies every byte of `from` into the new file `target`, starting its write-out to the disk as it
// goes so that the flush afterwards finds little left to do.
bool copyEngineFile(sqlite3_file *from, const QString &target, QString *error)
{
    sqlite3_int64 size = 0;
    if (from->pMethods->xFileSize(from, &size) != SQLITE_OK) {
        *error = QStringLiteral("Die Datenbankdatei konnte nicht gelesen werden.");
        return false;
    }
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = QStringLiteral("Die Datei %1 konnte nicht angelegt werden: %2")
                     .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A buffer that stays in the processor's cache: with 4 MiB the copy took five times the CPU time.
    constexpr sqlite3_int64 kChunk = 256 << 10;
    constexpr sqlite3_int64 kWriteOutEvery = 16 << 20;
    std::vector<char> buffer(kChunk);
    bool ok = true;
    sqlite3_int64 writtenOut = 0;
    for (sqlite3_int64 offset = 0; ok && offset < size; offset += kChunk) {
        const int length = int(std::min(kChunk, size - offset));
        // Another program's checkpoint may shorten the file meanwhile: the engine fills what lies past
        // its end with zeros, pages past the database's size, which the page count checks afterwards.
        const int read = from->pMethods->xRead(from, buffer.data(), length, offset);
        if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ) {
            ok = false;
            *error = QStringLiteral("Die Datenbankdatei konnte nicht gelesen werden.");
            break;
        }
        for (int written = 0; ok && written < length;) {
            const ssize_t n = ::write(out, buffer.data() + written, size_t(length - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                *error = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                             .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            } else {
                written += int(n);
            }
        }
#ifdef SYNC_FILE_RANGE_WRITE
        if (ok && (offset + length - writtenOut >= kWriteOutEvery || offset + length == size)) {
            ::sync_file_range(out, writtenOut, offset + length - writtenOut, SYNC_FILE_RANGE_WRITE);
            writtenOut = offset + length;
        }
#endif
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        *error = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(target);
    }
    return ok;
}

sqlite3_int64 pageCount(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_int64 pages = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA main.page_count", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        pages = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return pages;
}

// Opens a copied file (with the copy of its log beside it, if any) and turns it into one file in the
// rollback journal: the engine takes the log's committed pages into the file. The copy must then hold
// as many pages as the database it was copied from.
bool foldIntoRollbackFile(const QString &target, sqlite3_int64 expectedPages, QString *error)
{
    sqlite3 *copy = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        *error = engineMessage(copy);
    else if (pageCount(copy) != expectedPages) {
        ok = false;
        *error = QStringLiteral("Die Kopie %1 ist unvollständig.").arg(target);
    }
    sqlite3_close(copy);
    return ok;
}

// Under the write lock of `source`, which has changed nothing yet, neither the file nor the committed
// part of its log can change: both are copied as they are, and the copy, opened by the engine, takes
// the log's pages into itself.
int copyLockedDatabase(sqlite3 *source, const QString &target, QString *error)
{
    QString reason;
    for (const QString &leftOver : {target, target + QStringLiteral("-wal"), target + QStringLiteral("-shm"),
                                    target + QStringLiteral("-journal")})
        QFile::remove(leftOver);
    sqlite3_file *file = engineFile(source, SQLITE_FCNTL_FILE_POINTER);
    bool ok = file && copyEngineFile(file, target, &reason);
    if (!file)
        reason = QStringLiteral("Die Datenbankdatei ist nicht geöffnet.");
    // The log only where the database uses one (the file's header says so); a rollback journal
    // holds the state before a change, never part of the database.
    char header[20] = {};
    if (ok && file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK && header[18] == 2) {
        sqlite3_file *log = engineFile(source, SQLITE_FCNTL_JOURNAL_POINTER);
        sqlite3_int64 logSize = 0;
        if (log && log->pMethods->xFileSize(log, &logSize) == SQLITE_OK && logSize > 0)
            ok = copyEngineFile(log, target + QStringLiteral("-wal"), &reason);
    }
    if (ok && !foldIntoRollbackFile(target, pageCount(source), &reason))
        ok = false;
    if (!ok && error)
        *error = reason;
    return ok ? SQLITE_OK : SQLITE_IOERR;
}

} // namespace

int copyOpenDatabase(sqlite3 *source, const QString &target, QString *error)
{
    if (sqlite3_txn_state(source, "main") == SQLITE_TXN_WRITE) {
        const int code = copyLockedDatabase(source, target, error);
        if (code != SQLITE_OK)
            QFile::remove(target);
        QFile::remove(target + QStringLiteral("-wal"));
        QFile::remove(target + QStringLiteral("-shm"));
        return code;
    }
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
