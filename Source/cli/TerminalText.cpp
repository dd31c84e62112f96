// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalText.h"

#include <unistd.h>

namespace wzx::cli {

QString withoutControlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The escaped characters are C0 except tab and LF, plus DEL and C1. The hex is two-digit
        // lowercase, so CR (0x0D) becomes "\x0d".
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            result += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

void writeText(std::FILE *stream, const QString &text)
{
    // The check is made on the stream's own descriptor at each call. The same text goes unchanged
    // to a pipe or file and escaped to a terminal.
    const QByteArray bytes = (isatty(fileno(stream)) ? withoutControlCharacters(text) : text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace wzx::cli
