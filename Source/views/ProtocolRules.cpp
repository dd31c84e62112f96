// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ProtocolRules.h"

namespace wzx::views {

// Plain QString equality, so case counts: "NV" and "KA" match, while "nv", "Nv" or " NV" do not.
bool isMarkerValue(const QString &value) { return value == QLatin1String("NV") || value == QLatin1String("KA"); }

QString markerValueCondition(const char *marker)
{
    // COLLATE BINARY makes this one comparison case-sensitive; "NV" gives ND_VALUE='NV' COLLATE
    // BINARY.
    return QStringLiteral("ND_VALUE='%1' COLLATE BINARY").arg(QLatin1String(marker));
}

QString anyMarkerCondition()
{
    // Yields (ND_VALUE='NV' COLLATE BINARY or ND_VALUE='KA' COLLATE BINARY); any change of
    // spacing, case or order changes the text itself.
    return QLatin1Char('(') + markerValueCondition("NV") + QStringLiteral(" or ") + markerValueCondition("KA") + QLatin1Char(')');
}

int CalcFehler(const QVariant &ndError, const QVariant &ndValue, const QVariant &ndPflicht)
{
    // An error text wins over a marker, so an erroneous row holding "NV" is still class 1.
    if (!ndError.isNull())
        return 1;
    if (isMarkerValue(ndValue.toString()))
        return ndPflicht.toInt() != 0 ? 2 : 3;
    return 0;
}

QString FormatDatum(const QString &stored)
{
    const qsizetype n = stored.size();
    // With exactly 12 characters, mid(11, 2) would give only one minute digit, so that length
    // shows nothing.
    if (n < 8 || n == 12)
        return QString();
    const QString date = stored.mid(6, 2) + QLatin1Char('.') + stored.mid(4, 2) + QLatin1Char('.') + stored.left(4);
    if (n <= 11)
        return date;
    return date + QLatin1Char(' ') + stored.mid(9, 2) + QLatin1Char(':') + stored.mid(11, 2);
}

QString joinLineBreaks(const QString &text)
{
    QString t = text;
    // Works on a copy because replace changes its string in place; a lone \r or \n stays as it is.
    return t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

} // namespace wzx::views
