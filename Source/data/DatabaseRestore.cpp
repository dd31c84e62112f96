// SPDX-License-Identifier: GPL-3.0-or-later
// "Sicherung wiederherstellen": the backup copy that emptying wrote takes the database's place. The
// engine copies it page by page into the database under its own locking and journal, so another
// program that has the file open sees a change like any other, and a failure leaves the database whole.
#include "data/MainDataModule.h"

#include "common/ProgramPaths.h"
#include "common/UserInteraction.h"
#include "data/SchemaVersion.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <sqlite3.h>

namespace wzx {

namespace {

// An SQLite connection of its own, closed when it goes.
struct RawConnection
{
    // Null until open() runs. The engine usually hands back a handle even when opening fails, so
    // error() can read the reason from it. The destructor closes whatever is there, and closing a
    // null handle does nothing.
    sqlite3 *db = nullptr;
    ~RawConnection() { sqlite3_close_v2(db); }
    bool open(const QString &path, int flags)
    {
        // Both connections in this file go through here. The caller checks the result before using
        // db, but db must still be kept so that error() and the destructor can reach it.
        const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) == SQLITE_OK;
        if (ok)
            sqlite3_busy_timeout(db, 5000);
        return ok;
    }
    QString error() const { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }
    // The first column of the first row, as text; empty when there is none.
    QString text(const char *sql) const
    {
        sqlite3_stmt *statement = nullptr;
        QString value;
        // The value stays empty when the statement does not compile, yields no row, or the first
        // column is NULL (column text is then a null pointer). Finalizing a statement that never
        // compiled does nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }
};

// What the copy holds, read without changing it; an empty `problem` when it can take the database's place.
struct BackupCheck
{
    QString problem;
    qint64 truckloads = 0;
    QDateTime written;
};

// The tests run in order and the first one that fails ends the check. Truckloads are counted only
// when every test has passed.
BackupCheck checkBackup(const QString &path)
{
    BackupCheck check;
    const QFileInfo info(path);
    if (!info.isFile()) {
        check.problem = QStringLiteral("Es gibt keine Sicherungskopie.\n\n[%1]").arg(path);
        return check;
    }
    // The file's modification time stands for when the copy was written. The question to the user
    // shows it.
    check.written = info.lastModified();
    RawConnection backup;
    // The copy is opened read-only, so checking it cannot alter the copy that may be restored
    // next.
    if (!backup.open(path, SQLITE_OPEN_READONLY)) {
        check.problem = QStringLiteral("Die Sicherungskopie kann nicht geöffnet werden.\n\n[%1]\n%2").arg(path, backup.error());
        return check;
    }
    // The quick check answers the single word "ok" when it finds no damage. Any other text,
    // including the empty result of a failed statement, rejects the copy.
    if (backup.text("PRAGMA quick_check") != QLatin1String("ok")) {
        check.problem = QStringLiteral("Die Sicherungskopie ist beschädigt und wird nicht verwendet.\n\n[%1]").arg(path);
        return check;
    }
    // All three tables must be present, so only an exact count of 3 passes.
    if (backup.text("select count(1) from sqlite_master where type='table' and name in ('WZXCHECK','WZXFILE','STAERKEKLASSE')")
        != QLatin1String("3")) {
        check.problem = QStringLiteral("Die Datei ist keine Sicherungskopie dieses Programms.\n\n[%1]").arg(path);
        return check;
    }
    // A copy with the current schema version or an older one is accepted. Only a copy marked newer
    // than kSchemaVersion is turned away.
    if (backup.text("PRAGMA user_version").toInt() > kSchemaVersion) {
        check.problem = QStringLiteral("Die Sicherungskopie stammt von einer neueren Version des Programms und wird "
                                       "nicht verwendet.\n\n[%1]")
                            .arg(path);
        return check;
    }
    // This counts the same rows that EmptyDatabase counts as truckloads (FF_ID differs from
    // FF_FF_ID), so both questions use the same measure.
    check.truckloads = backup.text("select count(1) from WZXFILE where FF_ID<>FF_FF_ID").toLongLong();
    return check;
}

// The backup's pages into the database in one step; false with the engine's word.
bool copyInto(const QString &databasePath, const QString &backupPath, QString *error)
{
    // Each early return closes whatever connections are already open, through their destructors.
    RawConnection target;
    RawConnection source;
    if (!target.open(databasePath, SQLITE_OPEN_READWRITE)) {
        *error = target.error();
        return false;
    }
    if (!source.open(backupPath, SQLITE_OPEN_READONLY)) {
        *error = source.error();
        return false;
    }
    // Copies the source's main database onto the target's main database. When it returns null, the
    // reason is on the target connection.
    sqlite3_backup *copy = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!copy) {
        *error = target.error();
        return false;
    }
    // A step of -1 copies every page at once, under the engine's locks on both files. Finishing
    // must follow even after a failed step, to release the copy object.
    const int step = sqlite3_backup_step(copy, -1);
    const int finish = sqlite3_backup_finish(copy);
    // The step's failure is reported in preference to the finish's, because it happened first.
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        return false;
    }
    return true;
}

} // namespace

// The database path with an underscore appended. Emptying writes its copy under this same name.
QString TMainDataModule::BackupPath() { return DatabasePath() + QLatin1Char('_'); }

// The copy is checked before the user is asked, so nobody confirms a restore that cannot work.
void TMainDataModule::RestoreBackup(const std::function<void()> &beforeClose, const std::function<void()> &afterReopen)
{
    const BackupCheck check = checkBackup(BackupPath());
    if (!check.problem.isEmpty()) {
        ShowErrorMessage(check.problem);
        return;
    }
    const QLocale german(QLocale::German);
    const QString question
        = QStringLiteral("Die Datenbank wird durch die Sicherungskopie vom %1 ersetzt (%2 %3). Was seitdem importiert "
                         "oder geändert wurde, geht verloren.\n")
              .arg(check.written.toString(QStringLiteral("dd.MM.yyyy hh:mm")), german.toString(check.truckloads),
                   check.truckloads == 1 ? QStringLiteral("Fuhre") : QStringLiteral("Fuhren"))
          + QStringLiteral("Sind Sie sicher?");
    if (!AskBeforeDestroying(question))
        return;
    const MaintenanceResult result = RestoreBackupWithoutQuestion(beforeClose, afterReopen);
    if (!result.ok) {
        ShowErrorMessage(result.message);
        return;
    }
    ShowInformation(QStringLiteral("Die Sicherungskopie wurde wiederhergestellt."));
}

MaintenanceResult TMainDataModule::RestoreBackupWithoutQuestion(const std::function<void()> &beforeClose,
                                                                const std::function<void()> &afterReopen)
{
    const QString backup = BackupPath();
    // The check runs again here because this method can also be called without the question, and
    // the file may have changed since.
    const BackupCheck check = checkBackup(backup);
    if (!check.problem.isEmpty())
        return {false, check.problem};
    MaintenanceResult result;
    {
        // The about-to-change signal goes out before the connection closes. The changed signal
        // follows only after reopening.
        emit classViewsAboutToChange();
        if (beforeClose)
            beforeClose();
        BusyScope busy;
        // Open cursors and the program's own connection are released first, so the copy's separate
        // write connection is not blocked by this program.
        TQuery::suspendCursors(handle());
        close();
        QString error;
        // When the copy fails, the engine has left the database whole, and it is reopened just as
        // after a success.
        if (!copyInto(DatabasePath(), backup, &error))
            result = {false, QStringLiteral("Die Sicherungskopie konnte nicht wiederhergestellt werden; die Datenbank "
                                            "ist unverändert.\n\n[%1]\n%2")
                                 .arg(backup, error)};
        QString message;
        // If reopening fails, it throws, and afterReopen is then skipped.
        if (!open(&message))
            throw SqlError(message);
        emit classViewsChanged();
        // Listeners are told even when the copy failed, since the connection was closed and
        // reopened either way.
        emit importedDataChanged({DataChange::Kind::DatabaseRestored, 0});
    }
    if (afterReopen)
        afterReopen();
    return result;
}

} // namespace wzx
