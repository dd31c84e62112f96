// SPDX-License-Identifier: GPL-3.0-or-later
// The run around the documents: transaction, folder question, folders, archives, summary.
#include "import/ImportRun.h"

#include "audit/ImportAudit.h"
#include "data/MainDataModule.h"
#include "data/SharedChanges.h"
#include "common/ProgramPaths.h"
#include "data/dataset/SqliteStatement.h"
#include "import/ImportNode.h"
#include "import/LocalFileName.h"
#include "import/OriginalStore.h"
#include "import/ZipExtraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wzx {

ImportLists ImportLists::from(const TMainDataModule &dataModule)
{
    return {dataModule.ErrorTextList, CodeLists::from(dataModule)};
}

ImportRun::ImportRun(const Database &db, ImportLists lists, ImportFeedback &feedback)
    : m_db(db), m_lists(std::move(lists)), m_feedback(feedback)
{}

ImportRun::ImportRun(TMainDataModule &dataModule, ImportFeedback &feedback)
    : ImportRun(dataModule.handle(), ImportLists::from(dataModule), feedback)
{}

ImportRun::~ImportRun() = default;

QDateTime ImportRun::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

bool ImportRun::StartImport(const QString &chosenPath)
{
    const bool committed = run([&] { ImportChoice(chosenPath); });
    if (committed)
        ShowImportSummary();
    return committed;
}

bool ImportRun::run(const std::function<void()> &body)
{
    if (m_store) {
        // Only one run at a time on one ImportRun.
        m_feedback.showError(QStringLiteral("Es läuft bereits ein Import."));
        return false;
    }
    m_replaceEveryDuplicate.reset();
    m_folderAnswer.reset();
    m_duplicateAnswers.clear();
    m_told.clear();
    startAttempt();
    if (m_archiveFolder.isEmpty())
        m_archiveFolder = configuredArchiveFolder();
    if (m_lists.errorTexts.size() < kErrorCount) {
        // Without a template for every error number a truckload could not be written completely.
        m_feedback.showError(QStringLiteral("Die Fehlertexte der Datenbank sind unvollständig (%1 von %2). "
                                            "Der Import wurde nicht gestartet.")
                                 .arg(m_lists.errorTexts.size())
                                 .arg(kErrorCount));
        return false;
    }
    m_limits = ImportLimits::fromSettings();
    for (;;) {
        startAttempt();
        std::optional<PendingQuestion> pending;
        try {
            m_store = ImportStore::open(m_db);
            m_validation = std::make_unique<FieldValidation>(m_lists.errorTexts, m_lists.codes);
            if (m_auditEnabled)
                m_audit = std::make_unique<audit::ImportAudit>(m_db);
            m_store->beginRun();
            m_runId = m_store->insertRun(SqliteStatement::dateTimeText(now()));   // the one stored date form
            body();
            flushNode();
            if (m_refused > 0 && !m_store->runHasFiles(m_runId)) {
                // Nothing could be read, only refused inputs (a FIFO, a device, an archive without XML):
                // no empty run is recorded.
                abandonRun();
                m_feedback.setStatus(QString(), 0);
                m_feedback.setStatus(QString(), 2);
                return true;
            }
            m_summary = buildSummary();
            m_feedback.aboutToCommit();
            announceToOtherPrograms(m_db, {SharedChange::Kind::ImportCommitted, m_runId});
            m_store->commitRun();
        } catch (const PendingQuestion &question) {
            // Nobody waits for the answer: the transaction ends before the question is asked.
            abandonRun();
            pending = question;
        } catch (const std::exception &e) {
            return failRun(e);
        }
        if (!pending)
            break;
        try {
            askOutsideTheRun(*pending);
        } catch (const std::exception &e) {
            return failRun(e);
        }
    }
    // Statistics for the views' queries over the grown tables.
    m_store->optimize();
    m_audit.reset();
    m_store.reset();
    m_feedback.setStatus(QString(), 0);
    m_feedback.setStatus(QString(), 2);
    m_feedback.setProgress(0, 0, false);
    return true;
}

void ImportRun::startAttempt()
{
    m_summary.clear();
    m_notImported.clear();
    m_run = {};
    m_runId = 0;
    m_refused = 0;
    m_extractedFolders.clear();
    m_delivered.clear();
    m_createdOriginals.clear();
    m_inArchive = false;
    m_archiveCopy.reset();
    m_situations.clear();
    m_checkedNumbers.clear();
    m_firstRowOfRun = 0;
    m_toldInAttempt.clear();
}

bool ImportRun::failRun(const std::exception &e)
{
    abandonRun();
    if (dynamic_cast<const ImportCancelled *>(&e)) {
        m_feedback.showCancelled(QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert."));
        return false;
    }
    m_feedback.showError(QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert.\n\n")
                         + QString::fromUtf8(e.what()));
    return false;
}

bool ImportRun::tellOnce(const QString &text)
{
    const int seen = ++m_toldInAttempt[text];
    if (seen <= m_told.value(text))
        return false;
    m_told[text] = seen;
    return true;
}

void ImportRun::reportRefused(const QString &text)
{
    ++m_refused;
    noteSkipped(text);
}

void ImportRun::abandonRun()
{
    m_node.reset();
    m_audit.reset();
    if (m_store)
        m_store->rollbackRun();
    m_store.reset();
    m_runId = 0;
    m_summary.clear();
    // The documents extracted for a run that left nothing in the database are of no further use.
    for (const QString &folder : std::as_const(m_extractedFolders))
        QDir(folder).removeRecursively();
    m_extractedFolders.clear();
    // Nothing refers to the originals this run copied into the archive any more.
    for (const QString &copy : std::as_const(m_createdOriginals))
        QFile::remove(copy);
    m_createdOriginals.clear();
    m_inArchive = false;
    m_archiveCopy.reset();
    m_feedback.setProgress(0, 0, false);
}

void ImportRun::ImportChoice(const QString &chosenPath)
{
    setProgress(0, m_progressMaximum);
    if (folderAnswer(QStringLiteral("Wollen Sie alle XML- und ZIP-Dateien in diesem Verzeichnis importieren?"))) {
        const QString folder = QFileInfo(chosenPath).absolutePath();
        m_run.documents += plannedDocuments(folder, true);
        ImportFolderArchives(folder);
        ImportFolderXml(folder);
        return;
    }
    const QString extension = QStringLiteral(".") + QFileInfo(chosenPath).suffix().toLower();
    m_run.documents += 1;
    if (extension == QLatin1String(".xml"))
        ImportFile(chosenPath);
    else if (extension == QLatin1String(".zip"))
        ImportArchive(chosenPath);
}

void ImportRun::ImportPaths(const QStringList &paths, bool folderOfFiles)
{
    for (const QString &path : paths)
        m_run.documents += plannedDocuments(path, folderOfFiles);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString extension = info.suffix().toLower();
        const bool isFolder = isLocalFolder(path);
        if (isFolder || folderOfFiles) {
            const QString folder = isFolder ? info.absoluteFilePath() : info.absolutePath();
            ImportFolderArchives(folder);
            ImportFolderXml(folder);
        } else if (extension == QLatin1String("xml")) {
            ImportFile(info.absoluteFilePath());
        } else if (extension == QLatin1String("zip")) {
            ImportArchive(info.absoluteFilePath());
        } else {
            startDelivered(path);
            reportRefused(QStringLiteral("%1 ist weder eine XML- noch eine ZIP-Datei und wird nicht importiert.").arg(path));
        }
    }
}

namespace {
// The folder's entries matching the extension without regard to case, in name order; no sub-folders.
// Names are taken by their bytes (a name that is not UTF-8 is opened all the same); FIFOs, devices and
// folders of a matching name are listed too: ImportFile and ImportArchive report them.
QStringList folderEntries(const QString &folder, const QString &extension)
{
    return localFolderEntries(folder, extension);
}
} // namespace

int ImportRun::plannedDocuments(const QString &path, bool folderOfFiles)
{
    const QFileInfo info(path);
    if (isLocalFolder(path) || folderOfFiles) {
        const QString folder = isLocalFolder(path) ? info.absoluteFilePath() : info.absolutePath();
        return int(folderEntries(folder, QStringLiteral(".xml")).size() + folderEntries(folder, QStringLiteral(".zip")).size());
    }
    const QString extension = info.suffix().toLower();
    return extension == QLatin1String("xml") || extension == QLatin1String("zip") ? 1 : 0;
}

bool ImportRun::refuseUnreadable(const QString &path)
{
    const QString refusal = checkInputFile(path, m_limits.maxDocumentBytes);
    if (refusal.isEmpty())
        return false;
    reportRefused(refusal);
    return true;
}

void ImportRun::ImportFolderXml(const QString &folder)
{
    for (const QString &path : folderEntries(folder, QStringLiteral(".xml")))
        ImportFile(path);
}

void ImportRun::ImportFolderArchives(const QString &folder)
{
    for (const QString &path : folderEntries(folder, QStringLiteral(".zip")))
        ImportArchive(path);
}

void ImportRun::ImportArchive(const QString &zipPath)
{
    startDelivered(zipPath);
    if (const QString refusal = checkInputFile(zipPath, m_limits.maxArchiveBytes); !refusal.isEmpty()) {
        reportRefused(QStringLiteral("Unzip fehlt...\n\n") + refusal);
        return;
    }
    // The archive is kept whole; a ZIP delivered before (or whose hash a document has) is not read again.
    const std::optional<ArchivedOriginal> copy = archiveDelivered(zipPath);
    if (copy && m_duplicateCheck) {
        if (const std::optional<StoredImport> stored = findStoredDelivery(m_db, copy->sha256)) {
            forgetArchivedCopy(copy);
            noteAlreadyImported(stored->message(QFileInfo(zipPath).fileName()), stored->importedAtText());
            return;
        }
    }
    // Every archive gets a sub-folder of its own, so a second archive of the same second does not read
    // the first one's documents again.
    const QString folder =
        makeExtractionFolder(ProgramPaths::tempFolder(), now().toString(QStringLiteral("ddMMyyyy hhmmss")));
    if (folder.isEmpty()) {
        forgetArchivedCopy(copy);
        noteError(QStringLiteral("Unzip fehlt...\n\nDer Ordner für das Archiv %1 kann in %2 nicht angelegt werden.")
                      .arg(zipPath, ProgramPaths::tempFolder()));
        return;
    }
    m_extractedFolders << folder;
    const bool extracted = ExtractArchive(zipPath, folder);
    setProgress(0, 100);
    // The archive counted as one document until its documents were known.
    m_run.documents += (extracted ? int(m_extractedXml.size()) : 0) - 1;
    if (!extracted) {
        // What a refused or failed extraction wrote is removed; a successful one stays in Temp/.
        QDir(folder).removeRecursively();
        forgetArchivedCopy(copy);
        return;
    }
    if (m_extractedXml.isEmpty())
        reportRefused(QStringLiteral("Das Archiv %1 enthält keine XML-Datei.").arg(zipPath));
    // The extracted documents in the order of the archive, those of its sub-folders included.
    const QStringList documents = m_extractedXml;
    m_inArchive = true;
    m_archiveCopy = copy;
    m_extractionFolder = folder;
    for (const QString &path : documents)
        ImportFile(path);
    m_inArchive = false;
    m_archiveCopy.reset();
    // An archive of which no document was stored is no original of anything.
    if (m_delivered.back().imported == 0)
        forgetArchivedCopy(copy);
    else if (copy)
        m_delivered.back().archivePath = copy->relativePath;
}

ImportRun::Delivered &ImportRun::startDelivered(const QString &path)
{
    m_delivered.push_back({});
    m_delivered.back().path = path;
    return m_delivered.back();
}

void ImportRun::noteError(const QString &text)
{
    if (!m_delivered.empty())
        m_delivered.back().messages << text;
    if (tellOnce(text))
        m_feedback.showError(text);
}

void ImportRun::noteSkipped(const QString &text)
{
    if (!m_delivered.empty())
        m_delivered.back().messages << text;
    if (tellOnce(text))
        m_feedback.reportSkipped(text);
}

void ImportRun::noteAlreadyImported(const QString &text, const QString &when)
{
    if (!m_delivered.empty()) {
        Delivered &delivered = m_delivered.back();
        delivered.messages << text;
        ++delivered.alreadyImported;
        if (delivered.alreadyImportedAt.isEmpty())
            delivered.alreadyImportedAt = when;
    }
    if (tellOnce(text))
        m_feedback.reportAlreadyImported(text);
}

std::optional<ArchivedOriginal> ImportRun::archiveDelivered(const QString &path)
{
    if (!m_keepOriginals)
        return std::nullopt;
    ArchivedOriginal copy = keepOriginal(m_archiveFolder, path, QFileInfo(path).fileName(), now().date());
    if (copy.createdNow)
        m_createdOriginals << copy.absolutePath;
    return copy;
}

void ImportRun::forgetArchivedCopy(const std::optional<ArchivedOriginal> &copy)
{
    if (!copy || !copy->createdNow)
        return;
    QFile::remove(copy->absolutePath);
    m_createdOriginals.removeAll(copy->absolutePath);
}

bool ImportRun::ExtractArchive(const QString &zipPath, const QString &folder)
{
    SetStatus(QStringLiteral("Unzip..."), 0);
    SetStatus(zipPath, 2);
    setProgress(0, 10001);
    setProgress(1, 10001);
    ExtractionResult result;
    try {
        result = extractZipArchive(zipPath, folder, [this](qint64 done, qint64 total) {
            setProgress(total == 0 ? 10001 : static_cast<int>(1 + done * 10000 / total), 10001);
            yieldToCaller();
        }, m_limits);
    } catch (...) {
        // A run stopped during the extraction leaves nothing of it behind.
        QDir(folder).removeRecursively();
        throw;
    }
    setProgress(1, 10001);
    m_extractedXml = result.xmlFiles;
    if (!result.ok) {
        reportRefused(QStringLiteral("Unzip fehlt...\n\n") + result.message);
        return false;
    }
    return true;
}

void ImportRun::SetStatus(const QString &text, int panel)
{
    m_feedback.setStatus(text, panel);
    if (m_progressPosition >= m_progressMaximum)
        m_progressPosition = 0;
    ++m_progressPosition;
    m_feedback.setProgress(m_progressPosition, m_progressMaximum, true);
    yieldToCaller();
}

void ImportRun::yieldToCaller()
{
    if (m_feedback.cancelRequested())
        throw ImportCancelled();
}

void ImportRun::setProgress(int position, int maximum)
{
    m_progressPosition = position;
    m_progressMaximum = maximum;
    m_feedback.setProgress(position, maximum, true);
}

QString ImportRun::buildSummary()
{
    const std::vector<SummaryFile> files = m_store->summary(m_runId);
    if (files.empty())
        return QString();
    QString text = QStringLiteral("Information:\n");
    int total = 0;
    int imported = 0;
    for (const SummaryFile &file : files) {
        // A document that could not be read is named as such, not as one of no truckloads.
        const auto failed = m_notImported.constFind(file.fileRowId);
        if (failed != m_notImported.cend()) {
            text += QStringLiteral("\nDatei [") + file.fileName + QStringLiteral("] wurde nicht importiert: ") + *failed
                    + (failed->endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
            continue;
        }
        text += QStringLiteral("\nDatei [") + file.fileName + QStringLiteral("] wurde mit ")
                + QString::number(file.truckloads) + QStringLiteral("-Fuhr(en) importiert.");
        total += file.truckloads;
        ++imported;
    }
    if (files.size() > 1)
        text += QStringLiteral("\n\nInsgesamt ") + QString::number(imported) + QStringLiteral("-Dateien mit ")
                + QString::number(total) + QStringLiteral("-Fuhr(en) importiert.");
    return text;
}

void ImportRun::ShowImportSummary()
{
    if (!m_summary.isEmpty())
        m_feedback.showSummary(m_summary);
}

} // namespace wzx
