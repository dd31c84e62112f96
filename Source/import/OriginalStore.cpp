// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/OriginalStore.h"

#include "data/SqlRun.h"

#include <QDateTime>

namespace wzx {

namespace {

// Matches a document by FF_SHA256, the hash of its own bytes. The join supplies the run's
// FC_DATUM, and the lowest FF_ID wins.
constexpr const char *kStoredDocument =
    "select FF_ID, FF_FILENAME, FC_DATUM from WZXFILE inner join WZXCHECK on WZXCHECK.FC_ID=WZXFILE.FF_FC_ID "
    "where FF_SHA256=:H order by FF_ID limit 1";
// Matches rows whose archived file or document carries the hash. union all may list an id twice,
// which is harmless under "in" and limit 1.
constexpr const char *kStoredDelivery =
    "select FF_ID, FF_FILENAME, FC_DATUM from WZXFILE inner join WZXCHECK on WZXCHECK.FC_ID=WZXFILE.FF_FC_ID "
    "where FF_ID in (select FF_ID from WZXFILE where FF_ARCHIV_SHA256=:H union all "
    "select FF_ID from WZXFILE where FF_SHA256=:H) order by FF_ID limit 1";
constexpr const char *kRecordOriginal =
    "update WZXFILE set FF_SHA256=:SHA, FF_ARCHIV=:ARCHIV, FF_ARCHIV_SHA256=:ARCHIV_SHA, FF_ARCHIV_TEIL=:TEIL "
    "where FF_ID=:ID";
// T is the requested row and F the row its FF_FF_ID points to. A file row points to itself, so
// both a truckload row and a file row resolve to the file row's original.
constexpr const char *kOriginalOfRow =
    "select F.FF_ID, F.FF_FILENAME, F.FF_SHA256, F.FF_ARCHIV, F.FF_ARCHIV_SHA256, F.FF_ARCHIV_TEIL "
    "from WZXFILE T inner join WZXFILE F on F.FF_ID=T.FF_FF_ID where T.FF_ID=:ID";
// T.FF_ID<>T.FF_FF_ID leaves out the file rows themselves and keeps only truckloads. A null FF_TYP
// is read as family 0.
constexpr const char *kArchivedTruckloads =
    "select T.FF_ID, T.FF_FUHRNUMMER, coalesce(T.FF_TYP, 0), F.FF_ARCHIV from WZXFILE T "
    "inner join WZXFILE F on F.FF_ID=T.FF_FF_ID where T.FF_FC_ID=:RUN and T.FF_ID<>T.FF_FF_ID "
    "and F.FF_ARCHIV is not null order by T.FF_ID";
// Grouping by path and hash lists a file once even when several rows share it. min(FF_FILENAME) is
// the lexically smallest name, and min(FF_ID) serves only for ordering and is not read.
constexpr const char *kArchivedFiles =
    "select FF_ARCHIV, FF_ARCHIV_SHA256, min(FF_FILENAME), min(FF_ID) from WZXFILE where FF_ARCHIV is not null "
    "group by FF_ARCHIV, FF_ARCHIV_SHA256 order by min(FF_ID)";

std::optional<StoredImport> firstStored(const QSqlDatabase &db, const char *sql, const QString &sha256)
{
    // An empty hash returns nullopt without running a query.
    if (sha256.isEmpty())
        return std::nullopt;
    SqlRows rows = execOrThrow(db, QString::fromLatin1(sql), {{QStringLiteral("H"), sha256}});
    if (!rows.next())
        return std::nullopt;
    StoredImport stored{rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toString()};
    rows.finish();
    return stored;
}

// Empty text binds as NULL rather than '', so unset fields stay NULL in the database.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

QString StoredImport::importedAtText() const
{
    const QDateTime when = QDateTime::fromString(importedAt, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // If FC_DATUM does not parse in the stored format, the raw text is shown unchanged.
    return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : importedAt;
}

QString StoredImport::message(const QString &deliveredName) const
{
    // %1 is the delivered name, %2 the import time, and %3 the name stored then.
    return QStringLiteral("Die Datei %1 wurde bereits am %2 importiert (als %3) und wird nicht noch einmal importiert.")
        .arg(deliveredName, importedAtText(), fileName);
}

std::optional<StoredImport> findStoredDocument(const QSqlDatabase &db, const QString &sha256)
{
    return firstStored(db, kStoredDocument, sha256);
}

std::optional<StoredImport> findStoredDelivery(const QSqlDatabase &db, const QString &sha256)
{
    return firstStored(db, kStoredDelivery, sha256);
}

void recordOriginal(const QSqlDatabase &db, qint64 fileRowId, const OriginalColumns &original)
{
    execOrThrow(db, QString::fromLatin1(kRecordOriginal),
                {{QStringLiteral("SHA"), textOrNull(original.documentSha256)},
                 {QStringLiteral("ARCHIV"), textOrNull(original.archivePath)},
                 {QStringLiteral("ARCHIV_SHA"), textOrNull(original.archiveSha256)},
                 {QStringLiteral("TEIL"), textOrNull(original.member)},
                 {QStringLiteral("ID"), fileRowId}});
}

std::optional<TruckloadOriginal> originalOfRow(const QSqlDatabase &db, qint64 ffId)
{
    SqlRows rows = execOrThrow(db, QString::fromLatin1(kOriginalOfRow), {{QStringLiteral("ID"), ffId}});
    if (!rows.next())
        return std::nullopt;
    TruckloadOriginal result;
    result.fileRowId = rows.value(0).toLongLong();
    result.fileName = rows.value(1).toString();
    // The values follow the field order of OriginalColumns; NULL columns come back as empty
    // strings.
    result.original = {rows.value(2).toString(), rows.value(3).toString(), rows.value(4).toString(),
                       rows.value(5).toString()};
    rows.finish();
    return result;
}

std::vector<ArchivedTruckload> archivedTruckloadsOfRun(const QSqlDatabase &db, qint64 runId)
{
    std::vector<ArchivedTruckload> truckloads;
    SqlRows rows = execOrThrow(db, QString::fromLatin1(kArchivedTruckloads), {{QStringLiteral("RUN"), runId}});
    while (rows.next())
        truckloads.push_back({rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(2).toInt(),
                              rows.value(3).toString()});
    return truckloads;
}

// The result has one entry per archived path and hash pair, ordered by the lowest FF_ID.
std::vector<ArchivedFile> archivedFiles(const QSqlDatabase &db)
{
    std::vector<ArchivedFile> files;
    SqlRows rows = execOrThrow(db, QString::fromLatin1(kArchivedFiles));
    while (rows.next())
        files.push_back({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
    return files;
}

} // namespace wzx
