#include "data/dataset/SqlParameters.h"

#include <QRegularExpression>

namespace wzx {

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
} // namespace

QStringList parseParameterNames(const QString &sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && sql.at(i) != close)
                ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= n || !isNameStart(sql.at(i + 1)))
            continue;
        if (i > 0 && (isNameChar(sql.at(i - 1)) || sql.at(i - 1) == QLatin1Char(':')))
            continue;
        qsizetype end = i + 1;
        while (end < n && isNameChar(sql.at(end)))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        bool known = false;
        for (const QString &existing : std::as_const(names))
            known = known || existing.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            names << name;
        i = end - 1;
    }
    return names;
}

QString withoutTrailingSemicolon(const QString &sql)
{
    QString text = sql;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n')) + 1;
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), lineStart);
    if (semicolon >= 0)
        text.truncate(semicolon);
    return text;
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace wzx
