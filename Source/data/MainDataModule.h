// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/DataEvents.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/DatabaseDiagnosis.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;

namespace wzx {

// What a maintenance step did: ok, or what went wrong in German (for the caller to show or print).
struct MaintenanceResult
{
    bool ok = true;
    QString message;
};

// Owner of the window thread's database connection and of everything several windows share: the code lists
// the validation checks against, the error texts, the explanation texts and the maintenance of the
// database file. Created first and freed last; MainDataModule() reaches the live instance.
class TMainDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TMainDataModule(QObject *parent = nullptr);
    ~TMainDataModule() override;

    // Opens DatabasePath() and runs the connect step. On failure returns false and sets *message to
    // "Datenbank nicht gefunden!\n\n[" + path + "]" for a missing file, or to what else is wrong
    // (in use, cannot be written, damaged; openProblem() tells which); no database is ever created here.
    // A PostgreSQL server chosen (data/DatabaseLocation.h) is opened instead of the file; when it wants a
    // password that libpq's own ways do not give, the user is asked (UserInteraction::askPassword).
    bool open(QString *message = nullptr);
    DatabaseProblem openProblem() const { return m_openProblem; }
    // What the window shows of the database in use: "Server: host/dbname" or the file's path.
    QString locationText() const;
    void close();
    bool isOpen() const;

    // The connection "ADOConn" of the thread that opened the module (the window's); foreign keys are
    // on. Another thread opens a connection of its own (DatabaseConnection on DatabasePath()).
    Database handle() const;
    QSqlDatabase database() const;
    // The same connection for the bulk paths that use the C API.
    sqlite3 *sqliteHandle() const;
    // The journal in use since the last opening (shown in the program's information window).
    JournalMode journalMode() const { return m_journalMode; }

    // The connect step: reload the six lists, set FF_TYP=0 where it is null.
    void connectStep();

    // Lists, in the row order of their tables; codes lower-cased.
    QStringList ErrorTextList;
    QStringList CountryCodeList;
    QStringList SpeciesCodeList;
    QStringList QualityCodeList;
    QStringList TaperCodeList;
    QStringList DowngradeDimCodeList;

    // Rebuild single lists, as the editors do after a change (error texts after a post, qualities
    // when the quality list closes).
    void reloadErrorTexts();
    void reloadCountryCodes();
    void reloadSpeciesCodes();
    void reloadQualityCodes();
    void reloadTaperCodes();
    void reloadDowngradeDimCodes();

    // Explanation of a field or node name: EK_TEXT1 + "\n" + EK_TEXT2, trimmed; "" for an unknown or
    // empty name. A repeated name does not query again.
    QString ExplanationText(const QString &name);
    int explanationQueryCount() const { return m_explanationQueries; }

    // Asks, naming the truckloads and files that go ("Sind Sie sicher?", "Nein" the default), then
    // deletes every import run, backs up the file to WZXReader.mdb_, compacts, reopens with the connect
    // step and says where the backup is. beforeClose releases what holds open queries; afterReopen shows
    // the data again. A failed statement or reopening throws SqlError (the remaining steps do not run);
    // a failed backup or compaction is shown.
    void EmptyDatabase(const std::function<void()> &beforeClose, const std::function<void()> &afterReopen);
    // The same without the question and without showing anything (the command line's "empty --yes"):
    // a failed backup (nothing deleted) or compaction (emptied all the same) comes back in the result.
    MaintenanceResult EmptyDatabaseWithoutQuestion(const std::function<void()> &beforeClose,
                                                   const std::function<void()> &afterReopen);
    // Compacts the database file in place (VACUUM, then the log into the file). A failed compaction
    // leaves the file as it was and comes back in the result; nothing is shown. An open connection is
    // closed for it and opened again afterwards.
    MaintenanceResult CompactDatabaseFile();

    // The backup copy that emptying writes beside the database file (DatabasePath() + "_").
    static QString BackupPath();
    // "Sicherung wiederherstellen": asks, naming the copy's date and truckloads ("Nein" the default),
    // then RestoreBackupWithoutQuestion, and says how it went.
    void RestoreBackup(const std::function<void()> &beforeClose, const std::function<void()> &afterReopen);
    // Puts the backup copy in the database's place: the copy is checked first (a database of this
    // program, whole, not newer than this program), then the connection closes and the engine copies the
    // backup's pages into the database in one transaction (another program with the file open sees the
    // change like any other; a failure leaves the database as it was), and the connection opens again
    // with the connect step (an older copy is brought up to date). The copy stays where it is.
    MaintenanceResult RestoreBackupWithoutQuestion(const std::function<void()> &beforeClose,
                                                   const std::function<void()> &afterReopen);

    // Drops and builds the class views (xFP_HA_Q, xFPQUAL) anew from the diameter classes. First
    // classViewsAboutToChange (every view closes what reads them), then every open read of the
    // connection ends, then the rebuild, then classViewsChanged (also when the rebuild failed or threw,
    // so that the views read again). Returns RebuildViews' answer: false when the classes could not make
    // valid views and the old ones stay.
    bool RebuildClassViews();
    // Deletes one import file with its truckloads (deleteImportFile, one transaction) and announces it;
    // a refused delete throws SqlError, changes nothing and announces nothing. progress, when given, is
    // told how far the deletion has come (done of total slices).
    void DeleteImportFile(qint64 fileId, const std::function<void(int done, int total)> &progress = {});
    // Announces a change of the imported data made elsewhere (an import run that committed).
    void announceDataChange(const wzx::DataChange &change) { emit importedDataChanged(change); }

signals:
    void errorTextsReloaded();
    // The class views are about to be dropped and built anew: nothing may read them until
    // classViewsChanged. Every view closes its queries over them (and their details) here.
    void classViewsAboutToChange();
    // The class views were built anew (or the rebuild failed): the views read their class columns again.
    void classViewsChanged();
    // Imported data changed: the views read their lists and lookup lists again.
    void importedDataChanged(const wzx::DataChange &change);

private:
    bool openServer(const DatabaseLocation &location, QString *message);

    std::unique_ptr<DatabaseConnection> m_connection;
    DatabaseProblem m_openProblem = DatabaseProblem::None;
    JournalMode m_journalMode = JournalMode::Rollback;
    int m_explanationQueries = 0;
    QString m_explanationName;
    QString m_explanationText;
    bool m_explanationValid = false;
};

// The live data module (null before it is created and after it is freed).
TMainDataModule *MainDataModule();

} // namespace wzx
