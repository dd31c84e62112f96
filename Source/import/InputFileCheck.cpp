// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/InputFileCheck.h"

#include "import/LocalFileName.h"
#include "common/SettingsFile.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wzx {

namespace {

// Names the kind of a file that is not a regular file, for the refusal text. A link never shows up
// here, because stat and fstat follow it, so whatever kind is left falls to the last, general
// text.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(mode))
        return QStringLiteral("eine benannte Pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("ein Socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("ein Gerät");
    return QStringLiteral("keine gewöhnliche Datei");
}

// An empty text means the file may be read, and callers test isEmpty, so every refusal must be
// non-empty. The type is checked before the size, so a device that reports a size is still refused
// as a device.
QString refusal(const QString &path, const struct stat &st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 ist %2 und wird nicht importiert.").arg(path, kindOf(st.st_mode));
    if (st.st_size > maxBytes)
        return QStringLiteral("%1 ist mit %2 größer als die Grenze von %3 und wird nicht gelesen.")
            .arg(path, sizeText(st.st_size), sizeText(maxBytes));
    return QString();
}

} // namespace

ImportLimits ImportLimits::fromSettings()
{
    ImportLimits limits;
    // A positive value in MiB is shifted by 20 into bytes: MAXDATEIMB=300 gives 314572800. A
    // missing, zero or negative value keeps the member's default.
    if (const std::optional<long long> mb = readSettingsNumber("MAXDATEIMB"); mb && *mb > 0)
        limits.maxDocumentBytes = qint64(*mb) << 20;
    if (const std::optional<long long> mb = readSettingsNumber("MAXARCHIVMB"); mb && *mb > 0)
        limits.maxArchiveBytes = qint64(*mb) << 20;
    return limits;
}

InputFile openInputFile(const QString &path, qint64 maxBytes)
{
    InputFile result;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const int fd = ::open(encodeLocalFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    // fstat looks at the object already opened, so the checks apply to exactly what will be read.
    // A path replaced between a separate stat and open could not slip past them.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        result.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return result;
    }
    result.error = refusal(path, st, maxBytes);
    // On refusal the descriptor is closed here, so only an accepted file hands one out. For an
    // accepted one O_NONBLOCK is cleared next, so later reads wait for data as ordinary reads do.
    if (!result.error.isEmpty()) {
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.fd = fd;
    result.size = st.st_size;
    return result;
}

// Looks by path without opening, following links. No descriptor is kept, so the file can still
// change before it is read.
QString checkInputFile(const QString &path, qint64 maxBytes)
{
    struct stat st;
    if (::stat(encodeLocalFileName(path).constData(), &st) != 0)
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return refusal(path, st, maxBytes);
}

QString sizeText(qint64 bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German locale gives a decimal comma: 1610612736 bytes is 1.5 GiB, shown as "1,5 GiB".
    // Below 1 MiB the whole byte count is shown.
    if (bytes >= (qint64(1) << 30))
        return german.toString(double(bytes) / double(qint64(1) << 30), 'f', 1) + QStringLiteral(" GiB");
    if (bytes >= (qint64(1) << 20))
        return german.toString(double(bytes) / double(qint64(1) << 20), 'f', 1) + QStringLiteral(" MiB");
    return german.toString(bytes) + QStringLiteral(" Byte");
}

} // namespace wzx
