// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/ReportValues.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace wzx::reports {

namespace {
// A German locale is built once and shared. Group separators are turned off, so formatNumberPlain
// gives 1234,5 and not 1.234,5.
const QLocale &german()
{
    static const QLocale locale = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

// Only QString, QByteArray and QChar count as text. Other types, such as QDate, are never parsed
// as numbers.
bool isTextType(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}
} // namespace

// Only integer and floating-point types count as numeric here. Bool and text are not, although
// toNumber still converts them.
bool isNumeric(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

std::optional<double> toNumber(const QVariant &value)
{
    // An invalid or null value gives nullopt, which is kept apart from a real 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isNumeric(value))
        return value.toDouble();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isTextType(value)) {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        // A decimal comma is accepted, so "3,5" becomes 3.5. "1.234,5" becomes "1.234.5", which
        // fails to parse and gives nullopt.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> toDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int id = value.metaType().id();
    // A date alone becomes midnight of that day.
    if (id == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (id == QMetaType::QDateTime)
        return value.toDateTime();
    QString text;
    if (isNumeric(value)) {
        const double d = value.toDouble();
        // Numbers with a fractional part are never dates. A whole number is turned into its
        // digits, so an eight-digit integer can be read as yyyyMMdd below.
        if (d != std::floor(d))
            return std::nullopt;
        text = QString::number(static_cast<qint64>(d));
    } else {
        text = value.toString().trimmed();
    }
    // Text of exactly eight characters is tried as yyyyMMdd first; otherwise, or if that date is
    // invalid, the patterns below are tried in order and the first valid one wins.
    if (text.size() == 8) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    for (const QString &pattern : {QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-ddThh:mm:ss"),
                                   QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime dt = QDateTime::fromString(text, pattern);
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

bool isTruthy(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // Only real numbers are tested against zero here, so numeric text goes on to the text rules
    // below. For text, "0" and "false" are false, but "0,0" is true.
    if (const auto n = toNumber(value); n && isNumeric(value))
        return *n != 0.0;
    if (isTextType(value)) {
        const QString t = value.toString().trimmed();
        return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    // Any other valid, non-null type, such as a date, counts as true.
    return true;
}

QString formatNumberPlain(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Round away binary noise of sums (0.1 + 0.2) before taking the shortest form.
    const double rounded = std::round(value * 1e10) / 1e10;
    // 0.1 + 0.2 rounded at ten decimals becomes 0.3 and is shown as "0,3". A tiny negative value
    // rounds to -0.0, which is replaced by 0.0 so that no "-0" appears.
    QString text = german().toString(rounded == 0.0 ? 0.0 : rounded, 'f', QLocale::FloatingPointShortest);
    return text;
}

QString formatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return formatNumberPlain(value);
    // Split the pattern into prefix, digit part and suffix.
    auto isDigitChar = [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.'); };
    // The prefix runs up to the first #, 0, comma or point, the digit part is the run of those
    // characters that follows, and the suffix is the rest. "Summe: #,##0.00 kg" splits into
    // "Summe: ", "#,##0.00" and " kg". A point or comma in the prefix ends the prefix early.
    int start = 0;
    while (start < pattern.size() && !isDigitChar(pattern[start]))
        ++start;
    int end = start;
    while (end < pattern.size() && isDigitChar(pattern[end]))
        ++end;
    const QString prefix = pattern.left(start);
    const QString suffix = pattern.mid(end);
    const QString digits = pattern.mid(start, end - start);
    // A pattern with no digit characters is returned unchanged, without the value.
    if (digits.isEmpty())
        return pattern;
    const int point = digits.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    // For "#,##0.00", grouping is on, there are at most and at least 2 decimals, and at least 1
    // integer digit. "0.0#" gives 1 to 2 decimals.
    const int maxDecimals = int(fracPart.size());
    const int minDecimals = int(fracPart.count(QLatin1Char('0')));
    const int minIntDigits = int(intPart.count(QLatin1Char('0')));

    const double factor = std::pow(10.0, maxDecimals);
    // The magnitude is rounded and the sign is handled separately, so -0.004 with two decimals
    // gives 0 and no minus sign.
    double rounded = std::round(std::abs(value) * factor) / factor;
    const bool negative = value < 0 && rounded != 0.0;
    QString text = QString::number(rounded, 'f', maxDecimals);
    QString whole = text;
    QString frac;
    if (maxDecimals > 0) {
        const int dot = int(text.indexOf(QLatin1Char('.')));
        whole = text.left(dot);
        frac = text.mid(dot + 1);
        // Trailing zeros are dropped down to the minimum: 1.5 with "0.0#" goes from "1.50" to
        // "1,5".
        while (frac.size() > minDecimals && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    // Without a 0 in the integer part, a zero whole part disappears: 0.5 with "#.##" gives ",5".
    if (whole == QLatin1String("0") && minIntDigits == 0)
        whole.clear();
    while (whole.size() < minIntDigits)
        whole.prepend(QLatin1Char('0'));
    if (grouping) {
        // A point is inserted every three digits from the right: "1234567" becomes "1.234.567".
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    }
    QString number = whole;
    if (!frac.isEmpty())
        number += QLatin1Char(',') + frac;
    // When both parts are empty, for example 0 with "#.##", the result is "0".
    if (number.isEmpty())
        number = QStringLiteral("0");
    return prefix + (negative ? QStringLiteral("-") : QString()) + number + suffix;
}

QString formatDate(const QDateTime &value, const QString &pattern)
{
    // Month and day names in patterns come out in German.
    return german().toString(value, pattern);
}

QString displayText(const QVariant &value, const DisplayFormat &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int id = value.metaType().id();
    if (isNumeric(value)) {
        // The pattern is for measured values; whole numbers (counts, ids) keep their digits.
        if (id == QMetaType::Double || id == QMetaType::Float)
            return format.numberPattern.isEmpty() ? formatNumberPlain(value.toDouble())
                                                  : formatNumber(value.toDouble(), format.numberPattern);
        // Integer types ignore numberPattern: 1234 stays "1234" even with "#,##0.00".
        return value.toString();
    }
    // Bool values are shown as German Ja and Nein.
    if (id == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    if (id == QMetaType::QDate)
        return formatDate(QDateTime(value.toDate(), QTime(0, 0)),
                          format.datePattern.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format.datePattern);
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        QString pattern = format.datePattern;
        // Without a pattern, the time is shown only when it is not midnight.
        if (pattern.isEmpty())
            pattern = dt.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm");
        return formatDate(dt, pattern);
    }
    if (id == QMetaType::QTime)
        return value.toTime().toString(format.datePattern.isEmpty() ? QStringLiteral("hh:mm") : format.datePattern);
    // Strings and all other types use QVariant's own conversion, which gives an empty string for
    // types it cannot convert.
    return value.toString();
}

} // namespace wzx::reports
