// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive of originals: every imported document's file is kept unchanged, as evidence of what was
// delivered, under ARCHIVE/JJJJ/MM/ with the name it was delivered under (a ZIP is kept whole). The
// database keeps each document's SHA-256 and the archived file's place (OriginalsSchema.h), so a file
// delivered again is recognised and the original can be handed out again.
//
// Names from outside (the delivered file's name) only ever give the last part of an archived path: no
// folder, no "..", no leading dot; the archived file never lands outside ARCHIVE/JJJJ/MM/.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>

namespace wzx {

// The archive folder from the settings (ARCHIV in WZXReader.ini), or the data folder's "Archiv/".
// Always ends with '/'.
QString configuredArchiveFolder();

// The SHA-256 of a regular file as 64 lower-case hex digits; an empty text and *error when it cannot
// be read (not a regular file, unreadable).
QString sha256OfFile(const QString &path, QString *error = nullptr);
QString sha256Hex(const QByteArray &bytes);

// The last part of a name as it may stand in the archive: folders cut off, control characters and
// separators replaced by '_', a leading '.' or '~' replaced, never empty.
QString archiveSafeName(const QString &deliveredName);

struct ArchivedOriginal
{
    QString relativePath;   // "2026/12/name.xml", relative to the archive folder
    QString absolutePath;
    QString sha256;         // of the archived bytes
    qint64 size = 0;
    bool createdNow = false;   // false when an identical file of that name was there already
};

class ArchiveError : public std::runtime_error
{
public:
    explicit ArchiveError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// Copies the file at sourcePath into archiveFolder/JJJJ/MM/ (by day), under deliveredName made safe;
// the copy is written beside its place, synced and then linked in, so a crash leaves either no file
// or the whole one. An identical file already there under that name is kept (an earlier attempt of the
// same import); a different one gets "-2", "-3", ... before the extension. Throws ArchiveError with a
// German message when the file cannot be read or the archive cannot be written.
ArchivedOriginal keepOriginal(const QString &archiveFolder, const QString &sourcePath, const QString &deliveredName,
                              const QDate &day);

// archiveFolder + relativePath, or an empty text when relativePath would leave the archive folder
// (absolute, "..") - a database row is outside input too.
QString archivedFilePath(const QString &archiveFolder, const QString &relativePath);

// Moves (renames) a file to folder under name made safe, with "-2", "-3", ... when the name is taken;
// never replaces a file. Returns the new path, or an empty text and *error.
QString moveIntoFolder(const QString &path, const QString &folder, const QString &name, QString *error);

// Writes bytes to path through a temporary file beside it, synced, then renamed over it.
bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error);

} // namespace wzx
