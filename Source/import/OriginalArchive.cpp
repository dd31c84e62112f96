// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/OriginalArchive.h"

#include "common/ProgramPaths.h"
#include "common/SettingsFile.h"
#include "import/InputFileCheck.h"
#include "import/LocalFileName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wzx {

namespace {

// Reads errno at the moment of the call, so callers take it right after the failing call, before
// close or unlink can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Splits "name.ext" for the "-2" counter; a name without extension keeps it empty.
void splitName(const QString &name, QString *base, QString *extension)
{
    // dot <= 0 also covers a leading dot, so ".hidden" has no extension. "a.tar.gz" splits into
    // "a.tar" and ".gz".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        *base = name;
        extension->clear();
    } else {
        *base = name.left(dot);
        *extension = name.mid(dot);
    }
}

QString numberedName(const QString &name, int number)
{
    // Number 1 is the name itself; 2 on "name.xml" gives "name-2.xml".
    if (number <= 1)
        return name;
    QString base, extension;
    splitName(name, &base, &extension);
    return base + QStringLiteral("-") + QString::number(number) + extension;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    // write may take fewer bytes than asked, so the loop continues where it stopped and retries on
    // EINTR. On any other error, errno is left for the caller's message.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Syncing the folder makes the entry created by link or rename last across a crash. A folder that
// cannot be opened is skipped without an error.
void syncFolder(const QString &folder)
{
    const int fd = ::open(encodeLocalFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Links temporary to target without ever replacing a file; false with errno EEXIST when target is taken.
bool linkNoReplace(const QByteArray &temporary, const QByteArray &target)
{
    // link fails rather than overwrite an existing target. On success the temporary name is
    // dropped, so only the target remains.
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // File systems without hard links: look, then rename (a race with another program is only possible
    // there, and both would hold the same bytes under distinct attempts' names).
    struct stat st;
    // lstat also counts a dangling link at target as taken. errno is set to EEXIST so callers try
    // the next number, as they do after link.
    if (::lstat(target.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temporary.constData(), target.constData()) == 0;
}

} // namespace

QString configuredArchiveFolder()
{
    // The setting is trimmed; an empty or missing one falls back to the data folder.
    QString folder = readSettingsText("ARCHIV").trimmed();
    if (folder.isEmpty())
        folder = ProgramPaths::dataFolder() + QStringLiteral("Archiv/");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString sha256Hex(const QByteArray &bytes)
{
    // toHex gives lower-case digits, as sha256OfFile does, so hashes compare as text.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString sha256OfFile(const QString &path, QString *error)
{
    // No size limit applies, but openInputFile still refuses anything that is not a regular file.
    InputFile input = openInputFile(path, std::numeric_limits<qint64>::max());
    if (input.fd < 0) {
        if (error)
            *error = input.error;
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        // 1 MiB chunks keep memory flat for any file size. EINTR retries the read, and 0 is the
        // end of the file.
        const ssize_t n = ::read(input.fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, systemError());
            ::close(input.fd);
            return QString();
        }
        if (n == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), n));
    }
    ::close(input.fd);
    return QString::fromLatin1(hash.result().toHex());
}

QString archiveSafeName(const QString &deliveredName)
{
    QString name = deliveredName;
    // Both separators count, so a Windows path such as "C:\in\a.xml" keeps only "a.xml".
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    }
    // A leading '.' is replaced, so a returned name is never hidden and never starts like the
    // ".name.pid.part" temporaries of keepOriginal.
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('~')))
        name[0] = QLatin1Char('_');
    // A name such as "folder/" leaves nothing after the slash and becomes "Datei".
    if (name.isEmpty())
        name = QStringLiteral("Datei");
    // Room for the counter and the temporary prefix within the usual 255 bytes of a name.
    while (encodeLocalFileName(name).size() > 200)
        name.chop(1);
    return name;
}

QString archivedFilePath(const QString &archiveFolder, const QString &relativePath)
{
    // Every part is checked, so an empty part (from "a//b" or a trailing '/'), "." and ".." all
    // give an empty text; "../x.xml" is refused.
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')))
        return QString();
    for (const QString &part : relativePath.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    QString folder = archiveFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + relativePath;
}

ArchivedOriginal keepOriginal(const QString &archiveFolder, const QString &sourcePath, const QString &deliveredName,
                              const QDate &day)
{
    // The year/month folder comes from day, not from the clock, so the caller decides where a
    // document lands.
    const QString relativeFolder = day.toString(QStringLiteral("yyyy/MM/"));
    QString folder = archiveFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += relativeFolder;
    if (!QDir().mkpath(folder))
        throw ArchiveError(QStringLiteral("Der Archivordner %1 kann nicht angelegt werden.").arg(folder));

    InputFile input = openInputFile(sourcePath, std::numeric_limits<qint64>::max());
    if (input.fd < 0)
        throw ArchiveError(input.error);
    const QString name = archiveSafeName(deliveredName);
    // The temporary starts with '.' and carries the process id, so two processes archiving the
    // same name do not share it, and it never equals a name from archiveSafeName. O_TRUNC clears a
    // leftover from an earlier attempt with the same process id.
    const QString temporary = folder + QStringLiteral(".") + name + QStringLiteral(".%1.part").arg(::getpid());
    const QByteArray temporaryBytes = encodeLocalFileName(temporary);
    const int out = ::open(temporaryBytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const QString reason = systemError();
        ::close(input.fd);
        throw ArchiveError(QStringLiteral("Das Original %1 kann nicht ins Archiv %2 geschrieben werden: %3")
                               .arg(sourcePath, folder, reason));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 size = 0;
    bool ok = true;
    QString reason;
    // The same chunk is hashed and written, so sha256 and size describe exactly the archived
    // bytes.
    for (;;) {
        const ssize_t n = ::read(input.fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0) {
                ok = false;
                reason = systemError();
            }
            break;
        }
        hash.addData(QByteArrayView(chunk.constData(), n));
        size += n;
        if (!writeAll(out, chunk.constData(), n)) {
            ok = false;
            reason = systemError();
            break;
        }
    }
    ::close(input.fd);
    // fsync comes before linking, so a name only ever appears for contents already on disk. On any
    // failure the temporary is removed and nothing is named.
    if (ok && ::fsync(out) != 0) {
        ok = false;
        reason = systemError();
    }
    ::close(out);
    if (!ok) {
        ::unlink(temporaryBytes.constData());
        throw ArchiveError(QStringLiteral("Das Original %1 kann nicht ins Archiv %2 geschrieben werden: %3")
                               .arg(sourcePath, folder, reason));
    }

    ArchivedOriginal result;
    result.sha256 = QString::fromLatin1(hash.result().toHex());
    result.size = size;
    // Tries name, name-2, ... up to name-9999. The first free name takes the copy, with createdNow
    // true.
    for (int number = 1; number < 10000; ++number) {
        const QString candidate = numberedName(name, number);
        const QString target = folder + candidate;
        const QByteArray targetBytes = encodeLocalFileName(target);
        if (linkNoReplace(temporaryBytes, targetBytes)) {
            syncFolder(folder);
            result.relativePath = relativeFolder + candidate;
            result.absolutePath = target;
            result.createdNow = true;
            return result;
        }
        // Only a taken name continues the search. A taken file that cannot be hashed gives an
        // empty text, which never matches, so the next number is tried.
        if (errno != EEXIST)
            break;
        // Taken: the same bytes (an earlier attempt of this import, or the same file delivered under
        // this name before) are kept as they are.
        if (sha256OfFile(target) == result.sha256) {
            ::unlink(temporaryBytes.constData());
            // The existing file is reused and createdNow stays false.
            result.relativePath = relativeFolder + candidate;
            result.absolutePath = target;
            return result;
        }
    }
    // Reached after a link or rename that failed for another reason, or after all 9999 names were
    // taken by other contents. The message uses errno as the last step left it.
    reason = systemError();
    ::unlink(temporaryBytes.constData());
    throw ArchiveError(QStringLiteral("Das Original %1 kann nicht ins Archiv %2 gelegt werden: %3")
                           .arg(sourcePath, folder, reason));
}

QString moveIntoFolder(const QString &path, const QString &folder, const QString &name, QString *error)
{
    // error must point to a text, because it is written without a check on every failure.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder);
        return QString();
    }
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString safe = archiveSafeName(name);
    // The source itself is linked under the new name and then unlinked, a move that never replaces
    // a file. If folder lies on another file system, link and rename both fail with an error other
    // than EEXIST, and the loop ends.
    const QByteArray source = encodeLocalFileName(path);
    for (int number = 1; number < 10000; ++number) {
        const QString target = base + numberedName(safe, number);
        if (linkNoReplace(source, encodeLocalFileName(target))) {
            syncFolder(base);
            return target;
        }
        if (errno != EEXIST)
            break;
    }
    *error = QStringLiteral("%1 kann nicht nach %2 verschoben werden: %3").arg(path, folder, systemError());
    return QString();
}

bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    // The temporary sits beside path, so the rename stays on one file system and replaces path in
    // one step; readers see either the old or the new contents.
    const QString temporary = path + QStringLiteral(".part");
    const QByteArray temporaryBytes = encodeLocalFileName(temporary);
    const int fd = ::open(temporaryBytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The message is built before close and unlink, so it reports the errno of the step that
    // failed.
    if (fd < 0 || !writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        *error = QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(path, systemError());
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporaryBytes.constData());
        return false;
    }
    ::close(fd);
    if (::rename(temporaryBytes.constData(), encodeLocalFileName(path).constData()) != 0) {
        *error = QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(path, systemError());
        ::unlink(temporaryBytes.constData());
        return false;
    }
    // Syncs the folder holding path, so the rename itself survives a crash.
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace wzx
