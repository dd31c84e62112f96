// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LocalFileName.h"

#include "common/CodePage.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace wzx {

namespace {

// Length of the well-formed UTF-8 sequence at p (n bytes left), or 0.
int sequenceLength(const unsigned char *p, qsizetype n)
{
    // Checks the lead byte and its continuation bytes, then refuses overlong forms (code below
    // min), values above U+10FFFF and UTF-16 surrogates, so every accepted run is one code point.
    // C3 A9 gives code 0xE9 ≥ 0x80, length 2; C0 80 gives 0 < 0x80 and is refused.
    const unsigned char c = p[0];
    int length = 0;
    unsigned int code = 0;
    unsigned int min = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        length = 2, code = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        length = 3, code = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        length = 4, code = c & 0x07, min = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the name is refused, so its lead byte becomes an escape.
    if (n < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Only a lone U+DC80..U+DCFF is an escaped byte. One directly after a high surrogate is the second
// half of a real pair and stays text.
bool isEscapedByte(const QString &name, qsizetype i)
{
    const char16_t u = name.at(i).unicode();
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !name.at(i - 1).isHighSurrogate());
}

} // namespace

QString decodeLocalFileName(const QByteArray &bytes)
{
    QString result;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    // Valid runs are gathered from start and converted in one piece. Each invalid byte flushes the
    // run and adds U+DC00 plus the byte, so a lone 0xE9 becomes U+DCE9. Bytes below 0x80 are
    // always valid, so escapes stay in U+DC80..U+DCFF. Because sequenceLength refuses surrogate
    // code points, fromUtf8 never yields a lone surrogate that could pass for an escape.
    for (qsizetype i = 0; i < n;) {
        const int length = sequenceLength(p + i, n - i);
        if (length > 0) {
            i += length;
            continue;
        }
        result += QString::fromUtf8(bytes.constData() + start, i - start);
        result += QChar(char16_t(0xDC00 + p[i]));
        start = ++i;
    }
    result += QString::fromUtf8(bytes.constData() + start, n - start);
    return result;
}

// Reverses decodeLocalFileName: text between escapes goes back through UTF-8, and each escape goes
// back to its single byte. Decoding and then encoding gives the original bytes.
QByteArray encodeLocalFileName(const QString &name)
{
    QByteArray result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscapedByte(name, i))
            continue;
        result += name.mid(start, i - start).toUtf8();
        result += char(name.at(i).unicode() - 0xDC00);
        start = i + 1;
    }
    result += name.mid(start).toUtf8();
    return result;
}

// Each escaped byte is read alone as Windows-1252, so 0xE9 gives é and the result has no lone
// surrogates. Encoding the result turns such a character into UTF-8, not into the original byte,
// so only the undecorated name opens the file.
QString readableFileName(const QString &name)
{
    QString result;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isEscapedByte(name, i))
            result += fromWindows1252(QByteArray(1, char(name.at(i).unicode() - 0xDC00)));
        else
            result += name.at(i);
    }
    return result;
}

bool localPathExists(const QString &path)
{
    struct stat st;
    return ::stat(encodeLocalFileName(path).constData(), &st) == 0;
}

bool isLocalFolder(const QString &path)
{
    struct stat st;
    return ::stat(encodeLocalFileName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QStringList localFolderEntries(const QString &folder, const QString &suffix)
{
    QStringList names;
    DIR *dir = ::opendir(encodeLocalFileName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        // d_name is decoded reversibly, so the returned paths still open the entry by its bytes.
        const QString name = decodeLocalFileName(QByteArray(entry->d_name));
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // The length test drops a name that is only the suffix, such as ".xml".
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            names << name;
    }
    ::closedir(dir);
    // Name order without regard to case, as the folder lists of the import always had it.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Names equal apart from case are ordered by code units as a tie-break, so "A.xml" comes
        // before "a.xml" and the result does not depend on readdir's order.
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // The folder is prefixed after sorting, so the order is by name alone; a trailing '/' already
    // there is not doubled.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (QString &name : names)
        name.prepend(prefix);
    return names;
}

} // namespace wzx
