// SPDX-License-Identifier: GPL-3.0-or-later
// The run around the documents: transaction, folder question, folders, archives, summary.
#include "import/ImportRun.h"

#include "audit/ImportAudit.h"
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "data/dataset/SqliteStatement.h"
#include "import/ImportNode.h"
#include "import/LocalFileName.h"
#include "import/ZipExtraction.h"

#include <QDir>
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
    m_summary.clear();
    m_runId = 0;
    m_extractedFolders.clear();
    if (m_lists.errorTexts.size() < kErrorCount) {
        // Without a template for every error number a truckload could not be written completely.
        m_feedback.showError(QStringLiteral("Die Fehlertexte der Datenbank sind unvollständig (%1 von %2). "
                                            "Der Import wurde nicht gestartet.")
                                 .arg(m_lists.errorTexts.size())
                                 .arg(kErrorCount));
        return false;
    }
    m_limits = ImportLimits::fromSettings();
    try {
        m_store = std::make_unique<ImportStore>(m_db.sqliteHandle());
        m_validation = std::make_unique<FieldValidation>(m_lists.errorTexts, m_lists.codes);
        if (m_auditEnabled)
            m_audit = std::make_unique<audit::ImportAudit>(m_db);
        m_transaction = std::make_unique<TransactionGuard>(m_db.sqliteHandle());
        m_runId = m_store->insertRun(SqliteStatement::dateTimeText(now()));   // the one stored date form
        body();
        flushNode();
        m_summary = buildSummary();
        m_transaction->commit();
        m_transaction.reset();
    } catch (const std::exception &e) {
        m_node.reset();
        m_audit.reset();
        m_transaction.reset();   // rolls back
        m_store.reset();
        m_runId = 0;
        m_summary.clear();
        // The documents extracted for a run that left nothing in the database are of no further use.
        for (const QString &folder : std::as_const(m_extractedFolders))
            QDir(folder).removeRecursively();
        m_extractedFolders.clear();
        m_feedback.setProgress(0, 0, false);
        if (dynamic_cast<const ImportCancelled *>(&e)) {
            m_feedback.showCancelled(QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert."));
            return false;
        }
        m_feedback.showError(QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert.\n\n")
                             + QString::fromUtf8(e.what()));
        return false;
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

void ImportRun::ImportChoice(const QString &chosenPath)
{
    setProgress(0, m_progressMaximum);
    if (m_feedback.askImportFolder(QStringLiteral("Wollen Sie alle XML- und ZIP-Dateien in diesem Verzeichnis importieren?"))) {
        const QString folder = QFileInfo(chosenPath).absolutePath();
        ImportFolderArchives(folder);
        ImportFolderXml(folder);
        return;
    }
    const QString extension = QStringLiteral(".") + QFileInfo(chosenPath).suffix().toLower();
    if (extension == QLatin1String(".xml"))
        ImportFile(chosenPath);
    else if (extension == QLatin1String(".zip"))
        ImportArchive(chosenPath);
}

void ImportRun::ImportPaths(const QStringList &paths, bool folderOfFiles)
{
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
            m_feedback.reportSkipped(QStringLiteral("%1 ist weder eine XML- noch eine ZIP-Datei und wird nicht importiert.").arg(path));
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

bool ImportRun::refuseUnreadable(const QString &path)
{
    const QString refusal = checkInputFile(path, m_limits.maxDocumentBytes);
    if (refusal.isEmpty())
        return false;
    m_feedback.reportSkipped(refusal);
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
    if (const QString refusal = checkInputFile(zipPath, m_limits.maxArchiveBytes); !refusal.isEmpty()) {
        m_feedback.reportSkipped(QStringLiteral("Unzip fehlt...\n\n") + refusal);
        return;
    }
    // Every archive gets a sub-folder of its own, so a second archive of the same second does not read
    // the first one's documents again.
    const QString folder =
        makeExtractionFolder(ProgramPaths::tempFolder(), now().toString(QStringLiteral("ddMMyyyy hhmmss")));
    if (folder.isEmpty()) {
        m_feedback.showError(QStringLiteral("Unzip fehlt...\n\nDer Ordner für das Archiv %1 kann in %2 nicht angelegt werden.")
                                 .arg(zipPath, ProgramPaths::tempFolder()));
        return;
    }
    m_extractedFolders << folder;
    const bool extracted = ExtractArchive(zipPath, folder);
    setProgress(0, 100);
    if (!extracted) {
        // What a refused or failed extraction wrote is removed; a successful one stays in Temp/.
        QDir(folder).removeRecursively();
        return;
    }
    if (m_extractedXml.isEmpty())
        m_feedback.reportSkipped(QStringLiteral("Das Archiv %1 enthält keine XML-Datei.").arg(zipPath));
    // The extracted documents in the order of the archive, those of its sub-folders included.
    const QStringList documents = m_extractedXml;
    for (const QString &path : documents)
        ImportFile(path);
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
        m_feedback.reportSkipped(QStringLiteral("Unzip fehlt...\n\n") + result.message);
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
    for (const SummaryFile &file : files) {
        text += QStringLiteral("\nDatei [") + file.fileName + QStringLiteral("] wurde mit ")
                + QString::number(file.truckloads) + QStringLiteral("-Fuhr(en) importiert.");
        total += file.truckloads;
    }
    if (files.size() > 1)
        text += QStringLiteral("\n\nInsgesamt ") + QString::number(files.size()) + QStringLiteral("-Dateien mit ")
                + QString::number(total) + QStringLiteral("-Fuhr(en) importiert.");
    return text;
}

void ImportRun::ShowImportSummary()
{
    if (!m_summary.isEmpty())
        m_feedback.showSummary(m_summary);
}

} // namespace wzx
