// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One import run: an import run row, then for each chosen document a file row, its truckload rows,
// nodes, values and measurement rows, every value checked as it is read; all in one transaction that
// is committed at the end, or rolled back completely when the run fails.
//
// The check view runs it on a thread of its own (ImportThread) with the user's file choice or dropped
// paths; the command line composes a run from several paths with run(). The caller is reached only
// through ImportFeedback. A run works on the connection it is given, in the thread that opened it.
#include "data/Transaction.h"
#include "import/FieldValidation.h"
#include "import/ImportFeedback.h"
#include "import/ImportStore.h"
#include "import/InputFileCheck.h"
#include "import/MeasurementRow.h"
#include "import/OriginalArchive.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <pugixml.hpp>

namespace wzx {

class TMainDataModule;
namespace audit { class ImportAudit; }
struct LoadedDocument;

// What a run checks values against: the error templates and the code lists, copied from the data
// module on its thread, so that a run on another thread reads nothing the window's thread changes.
struct ImportLists
{
    QStringList errorTexts;
    CodeLists codes;
    static ImportLists from(const TMainDataModule &dataModule);
};

class ImportRun
{
public:
    // A run on db (opened by the calling thread).
    ImportRun(const Database &db, ImportLists lists, ImportFeedback &feedback);
    // A run on the data module's own connection and lists (the command line, tests).
    ImportRun(TMainDataModule &dataModule, ImportFeedback &feedback);
    ~ImportRun();

    // The whole run for one chosen file (the file dialog is the caller's): the folder question, the
    // documents, the commit and the summary. Returns true when the run was committed.
    bool StartImport(const QString &chosenPath);

    // A run whose body the caller composes from the operations below (the command line). The body runs
    // inside the transaction; a failure escaping it rolls everything back, the import run row included,
    // and is reported through showError. Returns true when the run was committed, or when it refused its
    // inputs and recorded no file: then nothing is kept and runId() is 0. No summary is shown.
    bool run(const std::function<void()> &body);

    // The operations of a run; only valid inside run() or StartImport.
    void ImportChoice(const QString &chosenPath);
    void ImportFolderXml(const QString &folder);
    void ImportFolderArchives(const QString &folder);
    void ImportArchive(const QString &zipPath);
    bool ExtractArchive(const QString &zipPath, const QString &folder);
    void ImportFile(const QString &path);
    // Several paths given at once (command line, dropped files): a folder as the answer "Ja" to the
    // folder question (archives first, then XML files), a file by its extension; with folderOfFiles a
    // file stands for its folder. Paths of another kind are reported and skipped.
    void ImportPaths(const QStringList &paths, bool folderOfFiles);

    // The summary text of the last committed run; empty when it has no file row.
    QString summaryText() const { return m_summary; }
    // Shows the summary (when there is one) through the feedback.
    void ShowImportSummary();

    qint64 runId() const { return m_runId; }
    // The check on a scratch copy reads every truckload: no duplicate question, nothing deleted, no
    // document left out because its hash is stored.
    void setDuplicateCheck(bool enabled) { m_duplicateCheck = enabled; }
    // The originals: each delivered file is copied into the archive folder (configuredArchiveFolder()
    // by default) and its document's hash and place are stored with the file row. Off for the check's
    // scratch copy.
    void setArchiveFolder(const QString &folder) { m_archiveFolder = folder; }
    QString archiveFolder() const { return m_archiveFolder; }
    void setKeepOriginals(bool keep) { m_keepOriginals = keep; }

    // What became of each file given to the run (a document or an archive; not an archive's members),
    // in the order they were read: the watched inbox decides by it where a file goes.
    struct Delivered
    {
        QString path;
        int imported = 0;          // documents read and stored
        int failed = 0;            // documents that could not be read (a file row with its error)
        int alreadyImported = 0;   // documents, or the whole file, recognised by their hash
        QString alreadyImportedAt; // "dd.MM.yyyy hh:mm" of the first one recognised
        QString archivePath;       // the original in the archive, relative to the archive folder
        QStringList messages;      // every message given about it (German)
    };
    const std::vector<Delivered> &delivered() const { return m_delivered; }
    // The plausibility audit of each truckload as it is written (on by default; off for the benchmark).
    void setAudit(bool enabled) { m_auditEnabled = enabled; }
    // For tests: the time used for FC_DATUM and the extraction folders (now when invalid).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    struct PendingNode;
    struct DocumentState;

    // A question for a person, found inside the run's transaction: the run is rolled back (no lock
    // held while the person thinks), the question asked, and the run done again from its start with
    // the answer. The answer applies only where the run meets the same situation again under its lock
    // (the same truckload number, the same stored truckload); what another workstation changed in the
    // meantime is asked anew.
    struct PendingQuestion
    {
        enum class Kind { Folder, Duplicate } kind = Kind::Folder;
        QString question;
        QString situation;   // the duplicate situation the answer is for
        // The later truckloads of the same document (number, as read), asked about in the same pause
        // where a stored truckload has their number.
        std::vector<std::pair<std::string, std::string>> following;
    };
    // Resets what one attempt of the run builds up.
    void startAttempt();
    // The folder question's answer: at once from a caller that answers at once, else from the pause.
    bool folderAnswer(const QString &question);
    // The answer to the duplicate question about earlier: from the pause, or asked at once.
    DuplicateAnswer duplicateAnswer(std::string_view number, const DuplicateRow &earlier, const pugi::xml_node &ds);
    // Asks the pending question (and the document's later ones) while the run holds no transaction.
    void askOutsideTheRun(const PendingQuestion &pending);
    // A failed run: rolled back, and the reason told.
    bool failRun(const std::exception &e);
    // Tells a message once, even when the run is done again after a question.
    bool tellOnce(const QString &text);

    // Messages about the current delivered file: recorded with it, then passed to the feedback.
    void noteError(const QString &text);
    void noteSkipped(const QString &text);
    void noteAlreadyImported(const QString &text, const QString &when);
    Delivered &startDelivered(const QString &path);
    // Copies a delivered file into the archive (when originals are kept); nullopt when not kept.
    std::optional<ArchivedOriginal> archiveDelivered(const QString &path);
    void forgetArchivedCopy(const std::optional<ArchivedOriginal> &copy);

    // Reports a path that is not a regular file of an allowed size; true when it must not be read.
    bool refuseUnreadable(const QString &path);
    // Rolls the run back and forgets it, with the folders extracted for it: after a failure, and for a
    // run that refused its inputs and recorded no file (run() then returns true with runId() 0).
    void abandonRun();
    // An input that is not read (reportSkipped), counted: a run of refused inputs only is not kept.
    void reportRefused(const QString &text);
    int m_refused = 0;

    // The document steps.
    void readDocument(const QString &fileName, LoadedDocument &loaded);
    pugi::xml_node FindChildNode(const pugi::xml_node &parent, const char *name, bool errorNode, bool nodeRow,
                                 int startIndex = 0);
    void ReadNode(const pugi::xml_node &node, FieldTable table, bool measurement);
    bool CheckDuplicate(const pugi::xml_node &ds);
    void WriteCounters();
    void readTruckload(const pugi::xml_node &dn, const pugi::xml_node &ds, int index);
    void protocolLoop(const pugi::xml_node &vpro, const char *elementName, FieldTable table);

    void openNode(const char *name, const QString &error, bool dataError);
    void flushNode();
    std::string_view elementText(const pugi::xml_node &element);

    void SetStatus(const QString &text, int panel);
    // Throws ImportCancelled when the caller asked to stop.
    void yieldToCaller();
    void setProgress(int position, int maximum);
    QDateTime now() const;
    QString buildSummary();

    Database m_db;
    ImportLists m_lists;
    ImportFeedback &m_feedback;
    std::unique_ptr<ImportStore> m_store;
    std::unique_ptr<FieldValidation> m_validation;
    std::unique_ptr<audit::ImportAudit> m_audit;
    std::function<QDateTime()> m_clock;

    qint64 m_runId = 0;
    qint64 m_fileRowId = 0;     // file row of the current document
    qint64 m_currentRowId = 0;  // the WZXFILE row nodes belong to (file row or truckload row)
    FormatFamily m_family = FormatFamily::Undecided;
    QString m_fileName;
    RowCopies m_copies;
    int m_nodeErrors = 0;       // nodes of the current truckload row with N_DATAERROR
    std::unique_ptr<PendingNode> m_node;
    MeasurementRow m_measurement;
    std::deque<std::string> m_texts;   // values assembled from several text pieces
    std::string m_dateinameResult;     // DATEINAME as compared with the file name
    QStringList m_extractedXml;        // documents of the archive extracted last
    QStringList m_extractedFolders;    // Temp folders of this run's archives, removed when it rolls back
    RunProgress m_run;                 // documents and truckloads of the run, for the caller
    // Counts the documents a path will bring (a folder's documents and archives, an archive as one).
    static int plannedDocuments(const QString &path, bool folderOfFiles);
    int m_progressPosition = 0;
    int m_progressMaximum = 100;
    QString m_summary;
    QHash<qint64, QString> m_notImported;   // file rows of documents that could not be read, with why
    bool m_duplicateCheck = true;
    std::optional<bool> m_replaceEveryDuplicate;   // set by "Ja, alle" (true) or "Nein, alle" (false)
    // Answers given while the run held no lock: the folder question's, and one per duplicate situation.
    std::optional<bool> m_folderAnswer;
    QHash<QString, DuplicateAnswer> m_duplicateAnswers;
    // Per attempt: how often each duplicate situation came up, the numbers checked, the run's first
    // file row (its own truckloads are told apart from stored ones by their place after it).
    QHash<QString, int> m_situations;
    QSet<QString> m_checkedNumbers;
    qint64 m_firstRowOfRun = 0;
    // Messages told so far (by text, with how often), so that a run done again does not repeat them.
    QHash<QString, int> m_told;
    QHash<QString, int> m_toldInAttempt;
    bool m_auditEnabled = true;
    ImportLimits m_limits;

    // The originals.
    QString m_archiveFolder;
    bool m_keepOriginals = true;
    std::vector<Delivered> m_delivered;
    bool m_inArchive = false;                      // reading the members of an archive
    std::optional<ArchivedOriginal> m_archiveCopy; // the archive being read, as kept
    QString m_extractionFolder;                    // where its members were extracted
    QStringList m_createdOriginals;                // copies this run made, removed when it rolls back
};

} // namespace wzx
