// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as the file system has them: bytes. A name that is not valid UTF-8 (an old Latin-1 name on
// a USB stick) is kept reversibly in a QString, each byte that is not UTF-8 as the lone surrogate
// U+DC80..U+DCFF, so that it can be opened again by its bytes; Qt's own conversion would replace them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wzx {

QString decodeLocalFileName(const QByteArray &bytes);
QByteArray encodeLocalFileName(const QString &name);

// The name for people and for the database: bytes that were not UTF-8 read as Windows-1252.
QString readableFileName(const QString &name);

// Whether something exists at path / is a folder (following links), by the name's bytes.
bool localPathExists(const QString &path);
bool isLocalFolder(const QString &path);

// The entries of folder whose names end in suffix without regard to case (".xml"), in name order,
// as full paths; files, folders and special files alike (the import reports what it cannot read).
QStringList localFolderEntries(const QString &folder, const QString &suffix);

} // namespace wzx
