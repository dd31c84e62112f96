// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Extraction of a ZIP archive into a folder of its own. Entries keep their relative paths; an entry
// that would land outside the folder (an absolute path, "..", a symbolic link) refuses the whole
// archive before anything is written.
#include "import/InputFileCheck.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace wzx {

struct ExtractionResult
{
    bool ok = false;
    QString message;        // why the archive could not be extracted
    QStringList xmlFiles;   // the extracted "*.xml" files (any case), in the order of the archive
};

// progress(bytesDone, bytesTotal) after each extracted file. The archive must be a regular file; an
// entry larger than limits.maxDocumentBytes, or more than limits.maxArchiveBytes in all (declared or
// really extracted), stops it with a message. The caller removes the folder of a failed extraction.
ExtractionResult extractZipArchive(const QString &zipPath, const QString &folder,
                                   const std::function<void(qint64, qint64)> &progress = {},
                                   const ImportLimits &limits = {});

// The bytes of one member of an archive, named as the extraction names it (its path relative to the
// extraction folder); when several entries have that name, the last (the one extraction leaves).
// False and *error (German) when the archive or the member cannot be read or passes maxBytes.
bool readZipMember(const QString &zipPath, const QString &member, qint64 maxBytes, QByteArray *bytes, QString *error);

// Makes a new sub-folder of parent named by the date and time ("ddMMyyyy hhmmss"); when that name is
// taken (another archive of the same second), "-2", "-3", ... is appended. Returns the folder path
// with a trailing '/', or an empty text when it cannot be made.
QString makeExtractionFolder(const QString &parent, const QString &dateTimeName);

} // namespace wzx
