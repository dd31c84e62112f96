// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/TypedDate.h"

#include <QStringList>

namespace wzx {

namespace {
// Two digits use a pivot at 70, so "24" becomes 2024 and "85" becomes 1985. Four digits are taken
// as is. Any other length sets *ok to false.
int fullYear(const QString &digits, bool *ok)
{
    const int year = digits.toInt(ok);
    if (!*ok)
        return 0;
    if (digits.size() == 2)
        return year < 70 ? 2000 + year : 1900 + year;
    if (digits.size() == 4)
        return year;
    *ok = false;
    return 0;
}

// Only ASCII 0–9 count. Empty text gives false, so an empty day or month is rejected.
bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}
} // namespace

QDate parseTypedDate(const QString &typed, const QDate &today)
{
    const QString text = typed.trimmed();
    QString day, month, year;
    // Pure digits must be 6 or 8 long, read as DDMMYY or DDMMYYYY. For example, "010324" gives day
    // "01", month "03" and year "24".
    if (allDigits(text)) {
        if (text.size() != 6 && text.size() != 8)
            return {};
        day = text.left(2);
        month = text.mid(2, 2);
        year = text.mid(4);
    } else {
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() < 2 || parts.size() > 3)
            return {};
        day = parts.at(0);
        month = parts.at(1);
        // "1.3." splits into three parts with an empty last one, which is treated as no year, the
        // same as "1.3".
        year = parts.size() == 3 ? parts.at(2) : QString();
        if (!allDigits(day) || !allDigits(month) || day.size() > 2 || month.size() > 2
            || (!year.isEmpty() && !allDigits(year)))
            return {};
    }
    bool ok = true;
    const int y = year.isEmpty() ? today.year() : fullYear(year, &ok);
    if (!ok)
        return {};
    // A day or month outside the calendar yields an invalid QDate; for example "31.2.24" gives no
    // date.
    return QDate(y, month.toInt(), day.toInt());
}

// Only the length, the number of points and the allowed characters are checked, not where the
// points are. Empty text gives true.
bool mayBecomeTypedDate(const QString &text)
{
    if (text.size() > 10 || text.count(QLatin1Char('.')) > 2)
        return false;
    for (QChar c : text) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

} // namespace wzx
