// Emptying and compacting the database file. The file is only ever replaced by a complete,
// synced copy through an atomic rename, so a failure at any step leaves a working database.
#include "data/MainDataModule.h"

#include "common/ProgramPaths.h"
#include "data/SqlRun.h"
#include "common/UserInteraction.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace wzx {

namespace {

// Flushes a written file to the disk before it takes the place of the database.
bool syncFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(file.handle()) == 0;
}

// Writes a compacted copy of the database at source to target with VACUUM INTO.
bool vacuumInto(const QString &source, const QString &target, QString *error)
{
    // VACUUM INTO refuses an existing target; an earlier copy left behind is removed first. Anything
    // that cannot be removed (a folder, a protected file) makes the compaction fail below.
    if (QFile::exists(target))
        QFile::remove(target);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    if (ok)
        ok = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        const QByteArray targetName = target.toUtf8();
        sqlite3_bind_text(statement, 1, targetName.constData(), int(targetName.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    if (!ok && error)
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (ok && !syncFile(target)) {
        ok = false;
        if (error)
            *error = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(target);
    }
    if (!ok)
        QFile::remove(target);
    return ok;
}

// Copies the database file to backup; an earlier backup is replaced only by a complete copy.
bool copyFile(const QString &source, const QString &backup, QString *error)
{
    QFile in(source);
    QSaveFile out(backup);
    // The backup lies beside the database; without this the copy would be written in place.
    out.setDirectWriteFallback(false);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    QByteArray buffer;
    while (!(buffer = in.read(1 << 20)).isEmpty()) {
        if (out.write(buffer) != buffer.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        *error = in.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

void TMainDataModule::EmptyDatabase(const std::function<void()> &beforeClose, const std::function<void()> &afterReopen)
{
    if (!AskQuestion(QStringLiteral("Sind Sie sicher?")))
        return;
    EmptyDatabaseWithoutQuestion(beforeClose, afterReopen);
}

void TMainDataModule::EmptyDatabaseWithoutQuestion(const std::function<void()> &beforeClose,
                                                   const std::function<void()> &afterReopen)
{
    {
        if (beforeClose)
            beforeClose();
        BusyScope busy;
        // The cascading deletes take the files, truckloads, nodes, values and measurement rows along;
        // master data, texts, code lists and settings stay.
        execOrThrow(database(), QStringLiteral("delete from WZXCHECK"));
        close();

        const QString path = DatabasePath();
        QString error;
        if (!copyFile(path, path + QLatin1Char('_'), &error)) {
            ShowErrorMessage(QStringLiteral("Die Sicherungskopie konnte nicht angelegt werden.\n\n[")
                             + path + QStringLiteral("_]\n") + error);
        }
        CompactDatabaseFile();

        QString message;
        if (!open(&message))
            throw SqlError(message);
    }
    if (afterReopen)
        afterReopen();
}

bool TMainDataModule::CompactDatabaseFile()
{
    BusyScope busy;
    // The file is replaced below: no connection may stay on the old one.
    const bool wasOpen = isOpen();
    if (wasOpen)
        close();
    const QString path = DatabasePath();
    const QString target = path + QLatin1Char('x');
    QString error;
    bool ok = vacuumInto(path, target, &error);
    if (!ok) {
        ShowErrorMessage(error);
    } else {
        // rename() replaces the old file in one step; if it fails the old file stays in place and the
        // compacted copy stays beside it as WZXReader.mdbx. That failure is not reported.
        ok = std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    }
    if (wasOpen) {
        QString message;
        if (!open(&message))
            throw SqlError(message);
    }
    return ok;
}

} // namespace wzx
