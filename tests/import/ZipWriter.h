// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds ZIP archives for the tests, including entries no honest archiver writes.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace wzx::test {

struct ZipEntry
{
    QString name;
    QByteArray data;
    bool symlink = false;   // stored as a Unix symbolic link pointing to data
};

inline bool writeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ZipEntry &e : entries) {
        // libzip frees the copy it is given.
        void *copy = malloc(static_cast<size_t>(e.data.size()) + 1);
        memcpy(copy, e.data.constData(), static_cast<size_t>(e.data.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(e.data.size()), 1);
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (e.symlink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    return zip_close(archive) == 0;
}

} // namespace wzx::test
