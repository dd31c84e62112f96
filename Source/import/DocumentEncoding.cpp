// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DocumentEncoding.h"

#include "common/CodePage.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace wzx {

namespace {

// Two upper-case hex digits with a 0x prefix, padded with a zero, so 10 gives "0x0A".
QString hexByte(unsigned char c) { return QStringLiteral("0x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

QString position(const QByteArray &text, qsizetype offset)
{
    const QByteArray before = text.left(offset);
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("Zeile %1, Spalte %2").arg(line).arg(column);
}

// The message puts the position first, then the reason, then the raw byte offset, as in "Zeile 2,
// Spalte 2: reason (Position 4)".
EncodingCheck refuse(const QByteArray &text, qsizetype offset, const QString &what)
{
    return {false, QStringLiteral("%1: %2 (Position %3)").arg(position(text, offset), what).arg(offset)};
}

// The encoding named in the XML declaration, lower-cased; empty when none is declared.
QByteArray declaredEncoding(const QByteArray &buffer)
{
    if (!buffer.startsWith("<?xml"))
        return {};
    // With no "?>", only the first 200 bytes are searched; the buffer starts with "<?xml", so end
    // is never 0.
    const qsizetype end = buffer.indexOf("?>");
    const QByteArray declaration = buffer.left(end > 0 ? end : 200).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    // Skips the eight letters of "encoding" and any spaces, tabs or equals signs, then requires a
    // quote: encoding="ISO-8859-15" yields iso-8859-15.
    qsizetype i = at + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    return close > i ? declaration.mid(i + 1, close - i - 1).trimmed() : QByteArray();
}

// Offset of the first byte that does not belong to a well-formed UTF-8 sequence, or -1.
qsizetype firstInvalidUtf8(const QByteArray &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.constData());
    const qsizetype n = text.size();
    // An ASCII byte advances by one; otherwise the lead byte fixes the sequence length, the
    // smallest code point that length may encode, and its payload bits.
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned int min = 0;
        unsigned int code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = c & 0x07;
        } else {
            // A lone continuation byte, or a lead byte from 0xF8 up, cannot start a sequence.
            return i;
        }
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, values past U+10FFFF and surrogates fail at the lead byte: C0 80 decodes
        // to 0, which is below the two-byte minimum 0x80, and ED A0 80 decodes to 0xD800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// These are the XML 1.0 character ranges; surrogates, U+FFFE and U+FFFF are excluded.
bool allowedCharacter(unsigned long code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
           || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// NUL and C0 control characters, written directly or as a character reference.
EncodingCheck checkCharacters(const QByteArray &text)
{
    // Runs after the UTF-8 check in prepareUtf8Document, so only bytes below 0x20 and "&#"
    // references need inspecting.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return refuse(text, i, QStringLiteral("Das Steuerzeichen %1 ist in XML nicht erlaubt").arg(hexByte(c)));
        if (c == '&' && i + 2 < n && text[i + 1] == '#') {
            const bool hex = text[i + 2] == 'x';
            // Reads decimal digits after "&#" and hex digits after "&#x"; the scan stays within 16
            // bytes of the ampersand, which bounds the accumulated code.
            qsizetype j = i + (hex ? 3 : 2);
            unsigned long code = 0;
            bool digits = false;
            while (j < n && j - i < 16) {
                const char d = text[j];
                int value = -1;
                if (d >= '0' && d <= '9')
                    value = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    value = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    value = d - 'A' + 10;
                if (value < 0)
                    break;
                code = code * (hex ? 16 : 10) + unsigned(value);
                digits = true;
                ++j;
            }
            // Only a reference closed by ';' is refused: "&#x1;" gives 1 and fails, "&#65;"
            // passes, and "&#;" has no digits and passes.
            if (digits && j < n && text[j] == ';' && !allowedCharacter(code))
                return refuse(text, i, QStringLiteral("Der Zeichenverweis %1 steht für ein Zeichen, das in XML nicht erlaubt ist")
                                           .arg(QString::fromLatin1(text.mid(i, j - i + 1))));
        }
    }
    return {};
}

// Converts from a named encoding with iconv; false with the offset of the first byte it cannot convert.
bool convertToUtf8(QByteArray &buffer, const QByteArray &encoding, qsizetype *badOffset, bool *unknown)
{
    iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == iconv_t(-1)) {
        *unknown = true;
        return false;
    }
    // Allows four output bytes per input byte plus some slack, since UTF-8 uses at most four bytes
    // per character.
    QByteArray out(buffer.size() * 4 + 16, Qt::Uninitialized);
    char *in = buffer.data();
    size_t inLeft = size_t(buffer.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    // A single call converts the whole buffer; on failure, in stops at the first byte not
    // converted, and that byte becomes the reported offset.
    const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1)) {
        *badOffset = in - buffer.data();
        return false;
    }
    out.resize(out.size() - qsizetype(outLeft));
    buffer = out;
    return true;
}

} // namespace

EncodingCheck prepareUtf8Document(QByteArray &buffer)
{
    // UTF-16 and UTF-32 documents carry a byte order mark; they are converted as a whole.
    if (buffer.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || buffer.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        // The little-endian UTF-32 mark begins with the little-endian UTF-16 mark, so the
        // four-byte marks must be tested first; their NUL bytes are why they are built with an
        // explicit length.
        QStringDecoder decoder(buffer.startsWith("\xFF") ? QStringConverter::Utf32LE : QStringConverter::Utf32BE);
        const QString text = decoder(buffer.mid(4));
        if (decoder.hasError())
            return {false, QStringLiteral("Das Dokument ist kein gültiges UTF-32")};
        buffer = text.toUtf8();
    } else if (buffer.startsWith("\xFF\xFE") || buffer.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(buffer.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decoder(buffer.mid(2));
        if (decoder.hasError())
            return {false, QStringLiteral("Das Dokument ist kein gültiges UTF-16")};
        buffer = text.toUtf8();
    } else if (buffer.startsWith("\xEF\xBB\xBF")) {
        buffer.remove(0, 3);
    } else {
        const QByteArray encoding = declaredEncoding(buffer);
        if (encoding == "windows-1252" || encoding == "cp1252") {
            // Every byte has a meaning here (the five unassigned ones as C1 characters).
            buffer = fromWindows1252(buffer).toUtf8();
        } else if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "utf8") {
            // Refusals then report the line, column and byte of the document as it arrived, not of
            // a partial conversion.
            const QByteArray original = buffer;
            qsizetype bad = -1;
            bool unknown = false;
            if (!convertToUtf8(buffer, encoding, &bad, &unknown)) {
                // An unknown encoding name is placed at the word "encoding", or at offset 0 if
                // that word is absent.
                if (unknown)
                    return refuse(original, qMax<qsizetype>(0, original.indexOf("encoding")),
                                  QStringLiteral("Die Kodierung \"%1\" des Dokuments ist unbekannt").arg(QString::fromLatin1(encoding)));
                return refuse(original, bad, QStringLiteral("Das Byte %1 gibt es in der Kodierung %2 nicht")
                                                 .arg(hexByte(static_cast<unsigned char>(original[bad])), QString::fromLatin1(encoding)));
            }
        }
    }
    // Every path ends here, so converted text is validated too, and characters are checked only
    // once the bytes are known to be UTF-8.
    const qsizetype invalid = firstInvalidUtf8(buffer);
    if (invalid >= 0)
        return refuse(buffer, invalid,
                      QStringLiteral("Das Byte %1 ist kein UTF-8; das Dokument gibt keine andere Kodierung an")
                          .arg(hexByte(static_cast<unsigned char>(buffer[invalid]))));
    return checkCharacters(buffer);
}

} // namespace wzx
