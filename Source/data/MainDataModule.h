// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/DatabaseDiagnosis.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace wzx {

// Owner of the one database connection and of everything several windows share: the code lists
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
    bool open(QString *message = nullptr);
    DatabaseProblem openProblem() const { return m_openProblem; }
    void close();
    bool isOpen() const;

    // The connection "ADOConn"; foreign keys are on.
    QSqlDatabase database() const;
    // The same connection for the bulk paths that use the C API (the import).
    sqlite3 *sqliteHandle() const;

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

    // "Sind Sie sicher?", then delete every import run, back up the file to WZXReader.mdb_, compact,
    // reopen with the connect step. beforeClose releases what holds open queries; afterReopen shows
    // the data again. A failed statement or reopening throws SqlError (the remaining steps do not run).
    void EmptyDatabase(const std::function<void()> &beforeClose, const std::function<void()> &afterReopen);
    // The same without the question (the command line's "empty --yes").
    void EmptyDatabaseWithoutQuestion(const std::function<void()> &beforeClose,
                                      const std::function<void()> &afterReopen);
    // Compacts the database file into the copy WZXReader.mdbx, which then replaces it. A failed
    // compaction shows its message and returns false; the database file is never left missing.
    // An open connection is closed for it and opened again afterwards.
    bool CompactDatabaseFile();

signals:
    void errorTextsReloaded();

private:
    QString m_connectionName;
    DatabaseProblem m_openProblem = DatabaseProblem::None;
    int m_explanationQueries = 0;
    QString m_explanationName;
    QString m_explanationText;
    bool m_explanationValid = false;
};

// The live data module (null before it is created and after it is freed).
TMainDataModule *MainDataModule();

} // namespace wzx
