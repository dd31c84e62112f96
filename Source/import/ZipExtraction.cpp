// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ZipExtraction.h"

#include "import/InputFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace wzx {

namespace {

// Deleter for the archive handle: zip_discard closes the archive without writing anything back
// into it.
struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
// Deleter for an open entry stream, so every early return closes it.
struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The ZIP library's complaint in German, its own English text kept as the detail.
QString germanZipError(int code, const QString &libraryText)
{
    // Several libzip codes share one German text: read and seek errors, and the three encryption
    // and password codes.
    QString german;
    switch (code) {
    case ZIP_ER_NOZIP:
        german = QStringLiteral("keine ZIP-Datei");
        break;
    case ZIP_ER_INCONS:
        german = QStringLiteral("das Inhaltsverzeichnis ist widersprüchlich (abgeschnitten oder beschädigt)");
        break;
    case ZIP_ER_CRC:
        german = QStringLiteral("die Prüfsumme stimmt nicht (beschädigt)");
        break;
    case ZIP_ER_EOF:
        german = QStringLiteral("die Datei endet vorzeitig (abgeschnitten)");
        break;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        german = QStringLiteral("Lesefehler");
        break;
    case ZIP_ER_COMPNOTSUPP:
        german = QStringLiteral("das Kompressionsverfahren wird nicht unterstützt");
        break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        german = QStringLiteral("der Eintrag ist verschlüsselt");
        break;
    case ZIP_ER_MEMORY:
        german = QStringLiteral("zu wenig Speicher");
        break;
    case ZIP_ER_ZLIB:
        german = QStringLiteral("die komprimierten Daten sind beschädigt");
        break;
    default:
        german = QStringLiteral("beschädigt oder nicht lesbar");
        break;
    }
    // The German text comes first and the library's own text follows in parentheses, for example
    // "Lesefehler (" + library text + ")".
    return german + QStringLiteral(" (") + libraryText + QLatin1Char(')');
}

QString openErrorText(int code)
{
    zip_error_t error;
    // An open failure only yields a code, with no archive to ask, so a temporary zip_error_t is
    // built from the code to get the library text, then released.
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return germanZipError(code, text);
}

QString archiveErrorText(zip_t *archive)
{
    // The error last recorded on the archive, used after a stat or fopen on it has failed.
    zip_error_t *error = zip_get_error(archive);
    return germanZipError(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
}

QString fileErrorText(zip_file_t *file)
{
    // The error recorded on the entry stream itself, used after zip_fread has failed.
    zip_error_t *error = zip_file_get_error(file);
    return germanZipError(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
}

// The entry's path relative to the extraction folder, or empty when it must be refused.
QString safeRelativePath(zip_t *archive, zip_uint64_t index, const QString &name, QString *reason)
{
    QString path = name;
    // Backslashes are turned into slashes before any check, so "..\\x" is caught as ".." and
    // "C:\\x" as a drive path.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) {
        *reason = QStringLiteral("leerer Name");
        return QString();
    }
    // A leading slash, or ':' as the second character (a drive like "C:/x"), counts as absolute.
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':'))) {
        *reason = QStringLiteral("absoluter Pfad");
        return QString();
    }
    // Empty parts are skipped, so "a//b" is accepted. Any ".." part refuses the entry, even one
    // like "a/../b" that would come back inside.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..")) {
            *reason = QStringLiteral("Pfad führt aus dem Zielordner");
            return QString();
        }
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Only for entries made on Unix do the upper 16 bits of the external attributes hold the file
    // mode. When that mode is a symbolic link, the entry is refused; entries from other systems,
    // or whose attributes cannot be read, go on.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
        *reason = QStringLiteral("symbolischer Link");
        return QString();
    }
    // The path is returned as normalized above; a directory entry keeps its trailing '/', which
    // the caller uses to tell directories apart.
    return path;
}

} // namespace

ExtractionResult extractZipArchive(const QString &zipPath, const QString &folder,
                                   const std::function<void(qint64, qint64)> &progress, const ImportLimits &limits)
{
    ExtractionResult result;
    // Only a regular file is opened as an archive (a FIFO would block, a device never end).
    const InputFile input = openInputFile(zipPath, limits.maxArchiveBytes);
    if (input.fd < 0) {
        result.message = input.error;
        return result;
    }
    int errorCode = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks on the central directory. On success
    // the archive owns the descriptor and closes it through ZipCloser; on failure it is closed
    // here.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(input.fd, ZIP_CHECKCONS, &errorCode));
    if (!archive) {
        ::close(input.fd);
        result.message = QStringLiteral("Das Archiv %1 kann nicht geöffnet werden: %2").arg(zipPath, openErrorText(errorCode));
        return result;
    }
    // root is absolute, cleaned and has no trailing slash, so the prefix test against root + '/'
    // below cannot match a sibling such as "root2".
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // An archive with no entries skips both loops and ends with ok set and no XML files.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);

    // Every entry is looked at before anything is written.
    struct Entry
    {
        zip_uint64_t index;
        QString path;
        bool directory;
        qint64 size;
        QString name;   // as inside the archive, for the messages
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // A single entry whose details cannot be read refuses the whole archive before anything is
        // written.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            result.message = QStringLiteral("Das Archiv %1 ist beschädigt: %2").arg(zipPath, archiveErrorText(archive.get()));
            return result;
        }
        const QString name = QString::fromUtf8(st.name);
        QString reason;
        const QString relative = safeRelativePath(archive.get(), static_cast<zip_uint64_t>(i), name, &reason);
        // cleanPath resolves "." parts and drops a trailing slash. An entry named "./" passes
        // safeRelativePath but cleans to root itself, fails the prefix test and is refused with
        // the default reason.
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        if (relative.isEmpty() || !target.startsWith(root + QLatin1Char('/'))) {
            result.message = QStringLiteral("Das Archiv %1 enthält den Eintrag \"%2\", der nicht entpackt wird (%3).")
                                 .arg(zipPath, name, reason.isEmpty() ? QStringLiteral("Pfad führt aus dem Zielordner") : reason);
            return result;
        }
        // The directory flag comes from the raw relative name, because the cleaned target has lost
        // its trailing '/'.
        const bool directory = relative.endsWith(QLatin1Char('/'));
        // An unknown size counts as 0 and is then limited only by the bytes really read. Clamping
        // to INT64_MAX / 4 keeps one huge declared size from overflowing total in a single
        // addition.
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(qMin<zip_uint64_t>(st.size, INT64_MAX / 4)) : 0;
        entries.push_back({static_cast<zip_uint64_t>(i), target, directory, size, relative});
        // Directory entries add nothing to total, so progress only measures file bytes.
        if (!directory)
            total += size;
        // A ZIP bomb is refused by what its entries declare, before anything is written.
        if (size > limits.maxDocumentBytes) {
            result.message = QStringLiteral("Das Archiv %1 wird nicht entpackt: der Eintrag \"%2\" ist mit %3 größer als die "
                                            "Grenze von %4.")
                                 .arg(zipPath, name, sizeText(size), sizeText(limits.maxDocumentBytes));
            return result;
        }
        if (total > limits.maxArchiveBytes) {
            result.message = QStringLiteral("Das Archiv %1 wird nicht entpackt: es würde mehr als %2 entpacken.")
                                 .arg(zipPath, sizeText(limits.maxArchiveBytes));
            return result;
        }
    }

    // done adds up declared sizes of finished files for progress; extractedTotal adds up the bytes
    // really read, for the limit.
    qint64 done = 0;
    qint64 extractedTotal = 0;
    // One 64 KiB buffer is reused for every read of every entry.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (const Entry &entry : entries) {
        if (entry.directory) {
            // mkpath also succeeds when the folder already exists, so repeated directory entries
            // do no harm.
            if (!QDir().mkpath(entry.path)) {
                result.message = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(entry.path);
                return result;
            }
            continue;
        }
        // The parent folder is made for every file, because an archive may list files without
        // their directory entries.
        if (!QDir().mkpath(QFileInfo(entry.path).path())) {
            result.message = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QFileInfo(entry.path).path());
            return result;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), entry.index, 0));
        if (!in) {
            result.message = QStringLiteral("Der Eintrag \"%1\" des Archivs %2 kann nicht gelesen werden: %3")
                                 .arg(entry.name, zipPath, archiveErrorText(archive.get()));
            return result;
        }
        QFile out(entry.path);
        // Truncate means a later entry with the same path overwrites an earlier one; this is why
        // readZipMember takes the last match.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.message = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(entry.path, out.errorString());
            return result;
        }
        qint64 written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), chunk.data(), static_cast<zip_uint64_t>(chunk.size()));
            if (n < 0) {
                result.message = QStringLiteral("Der Eintrag \"%1\" des Archivs %2 ist beschädigt: %3")
                                     .arg(entry.name, zipPath, fileErrorText(in.get()));
                return result;
            }
            if (n == 0)
                break;
            // What an entry really yields counts, not only what it declares.
            written += n;
            extractedTotal += n;
            // The check runs before the write, so the chunk that passes a limit is never written.
            // An entry may yield up to 1 MiB more than it declares: one declared as 10 bytes stops
            // once more than 1,048,586 bytes have been read.
            if (written > qMax(entry.size, qint64(0)) + (qint64(1) << 20) || written > limits.maxDocumentBytes
                || extractedTotal > limits.maxArchiveBytes) {
                result.message = QStringLiteral("Das Archiv %1 wird nicht weiter entpackt: der Eintrag \"%2\" liefert mehr "
                                                "Daten als angegeben oder erlaubt.")
                                     .arg(zipPath, entry.name);
                return result;
            }
            if (out.write(chunk.constData(), n) != n) {
                result.message = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(entry.path, out.errorString());
                return result;
            }
            // A large entry reports its progress as it goes: the window repaints and may be told to stop.
            if (progress && (written & ((qint64(1) << 22) - 1)) < n)
                progress(done + qMin(written, qMax(entry.size, qint64(0))), total);
        }
        out.close();
        // done grows by the declared size, not the bytes read, so it ends at the same total that
        // the first pass computed.
        done += entry.size;
        if (progress)
            progress(done, total);
        // The extension is matched in any case, and a path written twice appears only once.
        if (entry.path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && !result.xmlFiles.contains(entry.path))
            result.xmlFiles << entry.path;
    }
    // ok is set only after every entry was written; every earlier return leaves it false.
    result.ok = true;
    return result;
}

QString makeExtractionFolder(const QString &parent, const QString &dateTimeName)
{
    if (!QDir().mkpath(parent))
        return QString();
    QDir dir(parent);
    // The bare name is tried first, then "-2" up to "-9999"; when all are taken, the result is
    // empty.
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? dateTimeName : dateTimeName + QStringLiteral("-%1").arg(n);
        // mkdir fails when the name is taken, so two archives never share a folder.
        if (dir.mkdir(name))
            return dir.absoluteFilePath(name) + QLatin1Char('/');
        // A failed mkdir for a name that does not exist is some other failure, such as a missing
        // permission, and stops at once instead of trying further suffixes.
        if (!dir.exists(name))
            return QString();
    }
    return QString();
}

bool readZipMember(const QString &zipPath, const QString &member, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    // The archive itself has no size limit here; only the member read from it is bounded by
    // maxBytes.
    const InputFile input = openInputFile(zipPath, std::numeric_limits<qint64>::max());
    if (input.fd < 0) {
        *error = input.error;
        return false;
    }
    int errorCode = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(input.fd, ZIP_CHECKCONS, &errorCode));
    if (!archive) {
        ::close(input.fd);
        *error = QStringLiteral("Das Archiv %1 kann nicht geöffnet werden: %2").arg(zipPath, openErrorText(errorCode));
        return false;
    }
    // The wanted name and each entry name are cleaned the same way, backslashes included, so
    // "a/./b.xml" finds the entry "a/b.xml".
    const QString wanted = QDir::cleanPath(member);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    zip_stat_t foundStat;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry whose details cannot be read is skipped here instead of failing the whole
        // lookup.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        QString name = QString::fromUtf8(st.name);
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The loop does not stop at a match, so the last entry with that name wins, as it does
        // when extracting.
        if (QDir::cleanPath(name) == wanted) {
            found = i;
            foundStat = st;
        }
    }
    if (found < 0) {
        *error = QStringLiteral("Das Archiv %1 enthält das Dokument \"%2\" nicht.").arg(zipPath, member);
        return false;
    }
    // A declared size above the limit refuses the member before it is opened. Without a declared
    // size, the bytes are counted while reading.
    if ((foundStat.valid & ZIP_STAT_SIZE) && foundStat.size > zip_uint64_t(maxBytes)) {
        *error = QStringLiteral("Das Dokument \"%1\" in %2 ist größer als %3.").arg(member, zipPath, sizeText(maxBytes));
        return false;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(found), 0));
    if (!in) {
        *error = QStringLiteral("Das Dokument \"%1\" in %2 kann nicht gelesen werden: %3")
                     .arg(member, zipPath, archiveErrorText(archive.get()));
        return false;
    }
    // On a failure after this point, bytes may keep the part already read.
    bytes->clear();
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), chunk.data(), static_cast<zip_uint64_t>(chunk.size()));
        if (n < 0) {
            *error = QStringLiteral("Das Dokument \"%1\" in %2 kann nicht gelesen werden: %3")
                         .arg(member, zipPath, fileErrorText(in.get()));
            return false;
        }
        if (n == 0)
            break;
        // The limit is tested before appending, so bytes never grow past maxBytes.
        if (bytes->size() + n > maxBytes) {
            *error = QStringLiteral("Das Dokument \"%1\" in %2 ist größer als %3.").arg(member, zipPath, sizeText(maxBytes));
            return false;
        }
        bytes->append(chunk.constData(), n);
    }
    return true;
}

} // namespace wzx
