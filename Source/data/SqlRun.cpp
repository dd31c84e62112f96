#include "data/SqlRun.h"

#include <QSqlError>

namespace wzx {

QSqlQuery execOrThrow(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                query.bindValue(QLatin1Char(':') + it.key(), it.value());
            ok = query.exec();
        }
    }
    if (!ok)
        throw SqlError(query.lastError().text() + QStringLiteral("\n") + sql);
    return query;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = execOrThrow(db, sql, params);
    return query.next() ? query.value(0) : QVariant();
}

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace wzx
