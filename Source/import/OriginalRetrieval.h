// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The originals handed out again and checked: the bytes of the document a truckload came from, read
// from the archive and compared with the stored hash; every archived file compared with its hash.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace wzx {

struct OriginalBytes
{
    bool ok = false;
    QByteArray bytes;
    QString fileName;   // the document's name as delivered
    QString error;      // German: not kept, missing, changed
};

// The original of the document that the truckload (or file row) ffId came from.
OriginalBytes readOriginal(const QSqlDatabase &db, const QString &archiveFolder, qint64 ffId);

struct ArchiveFinding
{
    enum class Kind { Ok, Missing, Changed };
    Kind kind = Kind::Ok;
    QString archivePath;    // relative to the archive folder
    QString absolutePath;
    QString fileName;
};

// Every archived file the database names, compared with its stored SHA-256.
std::vector<ArchiveFinding> verifyArchive(const QSqlDatabase &db, const QString &archiveFolder);

} // namespace wzx
