// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/TField.h"

#include "data/SqlRun.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace wzx {

namespace {

// The user interface is German: decimal comma, no thousands separator unless a format asks.
QString germanDecimal(QString text) { return text.replace(QLatin1Char('.'), QLatin1Char(',')); }

// Turns field values into German display and edit text, and typed text back into values.
// displayText tries a GetText handler first, then the display format (dates through
// displayToQtDateFormat, numbers through formatNumber), then defaultText. editText gives the plain
// text an edit control shows, and valueFromText parses such text for the field's kind, throwing
// SqlError when it does not fit.
QString displayToQtDateFormat(QString format)
{
    // Display formats write months as "mm" and minutes as "nn"; Qt wants "MM" and "mm".
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    // This runs after the m-to-M step, so "dd.mm.yyyy hh:nn" ends as "dd.MM.yyyy hh:mm".
    format.replace(QLatin1String("nn"), QLatin1String("mm"));
    return format;
}

} // namespace

int TField::displayWidth() const
{
    // An explicit width wins; otherwise strings use their declared size capped at 40, so
    // VARCHAR(100) gives 40, VARCHAR(8) gives 8, and an unknown size gives 20.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_kind) {
    case Kind::Integer: return 10;
    case Kind::Float: return 10;
    case Kind::Boolean: return 5;
    case Kind::DateTime: return 18;
    case Kind::String: return m_size > 0 ? qMin(m_size, 40) : 20;
    case Kind::Unknown: break;
    }
    return 12;
}

QString TField::formatNumber(double value, const QString &format)
{
    // Example "#,##0.00" with 1234.5: the integer part "#,##0" asks for grouping and one digit,
    // the fraction for two fixed decimals, and "1234.50" becomes "1.234,50".
    const int dot = format.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? format : format.left(dot);
    const QString fracPart = dot < 0 ? QString() : format.mid(dot + 1);
    const int minDecimals = int(fracPart.count(QLatin1Char('0')));
    const int maxDecimals = minDecimals + int(fracPart.count(QLatin1Char('#')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minIntDigits = int(intPart.count(QLatin1Char('0')));

    QString text = QString::number(std::fabs(value), 'f', maxDecimals);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    QString fraction = text.section(QLatin1Char('.'), 1);
    // Optional '#' decimals are trailing zeros to drop: "0.0#" with 2.5 gives "2.50" and then
    // "2,5".
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no '0' before the point, "#.##" shows 0.5 as ",5".
    if (integer == QLatin1String("0") && minIntDigits == 0 && !fraction.isEmpty())
        integer.clear();
    while (integer.size() < minIntDigits)
        integer.prepend(QLatin1Char('0'));
    // Dots are inserted from the right in groups of three, as German thousands separators.
    if (grouping)
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char('.'));
    QString result = integer;
    if (!fraction.isEmpty())
        result += QLatin1Char(',') + fraction;
    // A value that rounds to zero gets no minus sign: -0.001 with "0.00" gives "0,00".
    const bool negative = value < 0 && result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + result : result;
}

QString TField::defaultText(const QVariant &value, Kind kind)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return germanDecimal(QString::number(d, 'g', 15));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight shows the date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default:
        break;
    }
    // Reached for non-bool variants, e.g. an integer in a Boolean field, where any nonzero value
    // shows as True.
    if (kind == Kind::Boolean)
        return value.toInt() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString TField::editText(const QVariant &value, Kind kind)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Only Double gets the decimal comma; other types, bool among them, use QVariant's own text.
    if (value.typeId() == QMetaType::Double)
        return germanDecimal(QString::number(value.toDouble(), 'g', 15));
    if (value.typeId() == QMetaType::QDateTime)
        return defaultText(value, kind);
    return value.toString();
}

QString TField::displayText(const QVariant &value) const
{
    if (m_getText)
        return m_getText(*this, value);
    if (value.isNull() || !value.isValid())
        return QString();
    if (!m_displayFormat.isEmpty()) {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(displayToQtDateFormat(m_displayFormat));
        bool ok = false;
        const double d = value.toDouble(&ok);
        // A number is formatted in a numeric field, or when the variant itself is Double or
        // LongLong; numeric text in a string field goes to defaultText.
        if (ok && (isNumeric() || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong))
            return formatNumber(d, m_displayFormat);
    }
    return defaultText(value, m_kind);
}

QVariant TField::valueFromText(const QString &text) const
{
    const QString t = text.trimmed();
    // Blank input is null for typed fields; string fields keep the text as typed, untrimmed.
    if (m_kind != Kind::String && m_kind != Kind::Unknown && t.isEmpty())
        return QVariant();
    bool ok = true;
    QVariant result;
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Boolean:
        // Boolean fields take integers too, so "1" parses and "True" throws.
        result = t.toLongLong(&ok);
        break;
    case Kind::Float:
        // Only the comma is mapped, so a thousands dot as in "1.234,5" makes the parse fail and
        // throw.
        result = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        break;
    case Kind::DateTime: {
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        ok = dt.isValid();
        result = dt;
        break;
    }
    default:
        return text;
    }
    if (!ok)
        throw SqlError(QStringLiteral("'%1' ist kein gültiger Wert für das Feld '%2'").arg(text, displayLabel()));
    return result;
}

} // namespace wzx
