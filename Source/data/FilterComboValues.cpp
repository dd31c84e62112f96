// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/FilterComboValues.h"

#include "data/GermanCollation.h"
#include "data/SqlRun.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace wzx {

QStringList FilterComboValues(const QSqlDatabase &db, const QString &column)
{
    // A column name cannot be a bound parameter: it is taken only as one of the table's own names.
    const QSqlRecord columns = db.record(QStringLiteral("WZXFILE"));
    QString name;
    for (int i = 0; i < columns.count() && name.isEmpty(); ++i) {
        if (columns.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            name = columns.fieldName(i);
    }
    if (name.isEmpty())
        throw SqlError(QStringLiteral("Unbekannte Spalte von WZXFILE: %1").arg(column));
    registerGermanCollation(db);
    SqlRows query = execOrThrow(db, QStringLiteral("select distinct ") + quotedIdentifier(name)
                                          + QStringLiteral(" from WZXFILE where FF_ID<>FF_FF_ID order by ")
                                          + germanCollated(QStringLiteral("1")));
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace wzx
