// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ErrorText.h"

namespace wzx {

QString ErrorText(const QStringList &templates, int number, const QStringList &arguments)
{
    // Error numbers count from 1, so number n reads templates[n - 1]; 0, negative numbers and
    // numbers past the list give an empty string.
    if (number < 1 || number > templates.size())
        return QString();
    const QString &pattern = templates.at(number - 1);
    // With no arguments, the template comes back untouched, placeholders included.
    if (arguments.isEmpty())
        return pattern;
    QString result;
    result.reserve(pattern.size() + 32);
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        // "%s" followed by the longest argument number that is written here and passed.
        qsizetype replacedLength = 0;
        if (pattern.at(i) == QLatin1Char('%') && i + 2 < n && pattern.at(i + 1) == QLatin1Char('s')) {
            qsizetype end = i + 2;
            while (end < n && pattern.at(end) >= QLatin1Char('0') && pattern.at(end) <= QLatin1Char('9'))
                ++end;
            // The digit run is tried longest first and shortened until it names a passed argument:
            // with twelve arguments "%s12" takes the twelfth, with two it takes the first and
            // leaves "2" as text; "%s" with no digits, or at the very end, is copied unchanged.
            for (qsizetype len = end - (i + 2); len > 0 && replacedLength == 0; --len) {
                const int index = pattern.mid(i + 2, len).toInt();
                if (index >= 1 && index <= arguments.size()) {
                    result += arguments.at(index - 1);
                    replacedLength = 2 + len;
                }
            }
        }
        if (replacedLength > 0) {
            i += replacedLength;
        } else {
            result += pattern.at(i);
            ++i;
        }
    }
    return result;
}

QString VersionLabel(int fromVersion)
{
    // The leading zero pads the number before a point goes in after two digits: 101 becomes
    // "0101", then "01.01".
    QString digits = QStringLiteral("0") + QString::number(fromVersion);
    if (digits.size() >= 2)
        digits.insert(2, QLatin1Char('.'));
    return digits;
}

} // namespace wzx
