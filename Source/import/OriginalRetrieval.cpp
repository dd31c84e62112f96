// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/OriginalRetrieval.h"

#include "import/InputFileCheck.h"
#include "import/LocalFileName.h"
#include "import/OriginalArchive.h"
#include "import/OriginalStore.h"
#include "import/ZipExtraction.h"

#include <QFile>

namespace wzx {

// Each check returns at once with ok false and a German error, in this order: no row, no archive
// path recorded, file absent, file unreadable or ZIP member unreadable, hash mismatch. fileName is
// filled once the row is found.
OriginalBytes readOriginal(const QSqlDatabase &db, const QString &archiveFolder, qint64 ffId)
{
    OriginalBytes result;
    const std::optional<TruckloadOriginal> row = originalOfRow(db, ffId);
    if (!row) {
        result.error = QStringLiteral("Es gibt keine Fuhre mit der Nummer FF_ID %1.").arg(ffId);
        return result;
    }
    result.fileName = row->fileName;
    const OriginalColumns &original = row->original;
    // An empty archivePath marks a document imported before originals were kept, so there is
    // nothing to look up or hash.
    if (original.archivePath.isEmpty()) {
        result.error = QStringLiteral("Von der Datei %1 ist kein Original archiviert (importiert, bevor Originale "
                                      "aufbewahrt wurden).").arg(row->fileName);
        return result;
    }
    const QString path = archivedFilePath(archiveFolder, original.archivePath);
    // An empty path from archivedFilePath is reported the same way as a file that is not on disk.
    if (path.isEmpty() || !localPathExists(path)) {
        result.error = QStringLiteral("Das Original %1 fehlt im Archiv %2.").arg(original.archivePath, archiveFolder);
        return result;
    }
    const ImportLimits limits = ImportLimits::fromSettings();
    // An empty member means the archived file is the document itself. Otherwise the document is
    // that member inside an archived ZIP, read with the size limit from the settings;
    // readZipMember fills either the bytes or the error.
    if (original.member.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("Das Original %1 kann nicht gelesen werden: %2").arg(path, file.errorString());
            return result;
        }
        result.bytes = file.readAll();
    } else if (!readZipMember(path, original.member, limits.maxDocumentBytes, &result.bytes, &result.error)) {
        return result;
    }
    // The comparison uses documentSha256, the hash of the document's own bytes, not the archive
    // file's hash. On a mismatch the bytes are cleared so the caller gets none, and a ZIP member
    // is named as "path [member]".
    if (sha256Hex(result.bytes) != original.documentSha256) {
        result.error = QStringLiteral("Das Original %1 im Archiv wurde verändert: sein SHA-256 stimmt nicht mit dem "
                                      "gespeicherten überein.").arg(original.member.isEmpty() ? path : path + QStringLiteral(" [") + original.member + QStringLiteral("]"));
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Gives one finding per entry of archivedFiles, in the same order. kind stays Ok unless the file
// is missing or its whole-file hash differs from the stored archive hash; documents inside a ZIP
// are not opened.
std::vector<ArchiveFinding> verifyArchive(const QSqlDatabase &db, const QString &archiveFolder)
{
    std::vector<ArchiveFinding> findings;
    for (const ArchivedFile &file : archivedFiles(db)) {
        ArchiveFinding finding;
        finding.archivePath = file.archivePath;
        finding.fileName = file.fileName;
        finding.absolutePath = archivedFilePath(archiveFolder, file.archivePath);
        // Existence is tested first, so a missing file is never hashed.
        if (finding.absolutePath.isEmpty() || !localPathExists(finding.absolutePath))
            finding.kind = ArchiveFinding::Kind::Missing;
        else if (sha256OfFile(finding.absolutePath) != file.sha256)
            finding.kind = ArchiveFinding::Kind::Changed;
        findings.push_back(finding);
    }
    return findings;
}

} // namespace wzx
