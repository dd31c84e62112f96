// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// All SQL about the originals (OriginalsSchema.h): a document or delivered file recognised by its
// hash, a file row's original recorded, a truckload's original found, the archived files listed.
// Every value is bound.
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace wzx {

struct StoredImport
{
    qint64 fileRowId = 0;
    QString fileName;
    QString importedAt;   // FC_DATUM, 'yyyy-MM-dd hh:mm:ss'
    // "Die Datei X wurde bereits am dd.MM.yyyy hh:mm importiert." naming deliveredName.
    QString message(const QString &deliveredName) const;
    // "dd.MM.yyyy hh:mm"
    QString importedAtText() const;
};

// The first readable document stored with this SHA-256 of its own bytes.
std::optional<StoredImport> findStoredDocument(const QSqlDatabase &db, const QString &sha256);
// The first file row whose archived file (an XML file, or a ZIP kept whole) or whose document has
// this SHA-256: a delivered file that came before.
std::optional<StoredImport> findStoredDelivery(const QSqlDatabase &db, const QString &sha256);

struct OriginalColumns
{
    QString documentSha256;
    QString archivePath;      // relative to the archive folder
    QString archiveSha256;
    QString member;           // empty for an XML file
};
void recordOriginal(const QSqlDatabase &db, qint64 fileRowId, const OriginalColumns &original);

struct TruckloadOriginal
{
    qint64 fileRowId = 0;
    QString fileName;
    OriginalColumns original;   // archivePath empty: imported before originals were kept
};
// The original of the document a truckload (or file row) came from; nullopt when there is no such row.
std::optional<TruckloadOriginal> originalOfRow(const QSqlDatabase &db, qint64 ffId);

struct ArchivedTruckload
{
    qint64 ffId = 0;
    QString truckloadNumber;   // FF_FUHRNUMMER
    int family = 0;            // FF_TYP
    QString archivePath;       // the original it came in, relative to the archive folder
};
// The truckloads a run stored from documents whose originals are archived.
std::vector<ArchivedTruckload> archivedTruckloadsOfRun(const QSqlDatabase &db, qint64 runId);

struct ArchivedFile
{
    QString archivePath;
    QString sha256;
    QString fileName;   // as delivered (of its first document)
};
// Every archived file once, in the order it was first archived.
std::vector<ArchivedFile> archivedFiles(const QSqlDatabase &db);

} // namespace wzx
