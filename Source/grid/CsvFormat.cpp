// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CsvFormat.h"

namespace wzx {

QString csvField(const QString &value)
{
    QString text = value;
    // Example: a"b has a quote, so it becomes "a""b" with enclosing quotes.
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'));
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return quote ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString csvLine(const QStringList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString &v : values)
        fields << csvField(v);
    // Fields are joined with ";" only, without a line end.
    return fields.join(QLatin1Char(';'));
}

} // namespace wzx
