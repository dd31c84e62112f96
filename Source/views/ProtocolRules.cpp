// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ProtocolRules.h"

namespace wzx::views {

int CalcFehler(const QVariant &ndError, const QVariant &ndValue, const QVariant &ndPflicht)
{
    if (!ndError.isNull())
        return 1;
    const QString value = ndValue.toString();
    if (value == QLatin1String("NV") || value == QLatin1String("KA"))
        return ndPflicht.toInt() != 0 ? 2 : 3;
    return 0;
}

QString FormatDatum(const QString &stored)
{
    const qsizetype n = stored.size();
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
    return t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

} // namespace wzx::views
