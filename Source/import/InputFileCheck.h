// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the import reads must be a regular file of a bounded size: a FIFO would block the run (and hold
// the database) forever, a device or a link to one would be read without end. Each file is opened
// without blocking, looked at through its open descriptor, and only then read.
#include <QString>

namespace wzx {

struct ImportLimits
{
    qint64 maxDocumentBytes = qint64(1) << 30;   // one document or archive entry (1 GiB)
    qint64 maxArchiveBytes = qint64(4) << 30;    // everything one archive may extract (4 GiB)

    // WZXReader.ini, section EINSTELLUNGEN: MAXDATEIMB and MAXARCHIVMB in MiB; missing keys keep the defaults.
    static ImportLimits fromSettings();
};

struct InputFile
{
    int fd = -1;          // open for reading (blocking again) when the file may be read; the caller closes it
    qint64 size = 0;
    QString error;        // why not, in German, naming the path
};

// Opens a regular file (a link to one included) of at most maxBytes; anything else gives an error and
// no descriptor.
InputFile openInputFile(const QString &path, qint64 maxBytes);

// Only looks: an empty text when path is a regular file of at most maxBytes, otherwise why not.
QString checkInputFile(const QString &path, qint64 maxBytes);

// "1,5 GiB", "300 MiB": a size for the messages.
QString sizeText(qint64 bytes);

} // namespace wzx
