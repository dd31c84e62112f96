// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CodePage.h"

namespace wzx {

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QByteArray toWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0..0xFF map to the byte of the same value, because Windows-1252 agrees with
        // Unicode there.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // Anything not found in the table becomes '?': C1 controls, other characters above 0xFF,
        // and each half of a surrogate pair. A character outside the BMP therefore gives two '?'.
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHighTable[i] == u && u != 0) {
                // A character found at index i of the table becomes byte 0x80 + i.
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString fromWindows1252(const QByteArray &bytes)
{
    QString out;
    // One byte always gives one UTF-16 unit, so the reserved size is exact.
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        // Only 0x80..0x9F goes through the table, and bytes the table leaves at 0 read as '?'.
        // Every other byte becomes the code point of the same value.
        if (u >= 0x80 && u < 0xA0)
            out.append(kHighTable[u - 0x80] ? QChar(kHighTable[u - 0x80]) : QChar(u'?'));
        else
            out.append(QChar(u));
    }
    return out;
}

} // namespace wzx
