// SPDX-License-Identifier: GPL-3.0-or-later
// The query texts the views build over the class view xFPQUAL, whose columns follow the classes.
#include "views/ClassQueries.h"

#include "data/ClassViews.h"
#include "data/SqlRun.h"

#include <QSqlQuery>
#include <QVariant>

namespace wzx {

namespace {

// Column names of xFPQUAL. The view must answer a statement that returns no row; the names come
// from the schema, since the driver drops double quotes from the names of result columns.
QStringList qualityViewColumns(const QSqlDatabase &db)
{
    execOrThrow(db, QStringLiteral("select * from xFPQUAL where FF_ID=-1"));
    return classViewColumns(db, QStringLiteral("xFPQUAL"));
}

} // namespace

QStringList BuildQualQuery(const QSqlDatabase &db)
{
    const QStringList columns = qualityViewColumns(db);
    auto isTotal = [](const QString &name) { return name.left(6) == QLatin1String("Summe_"); };
    QStringList lines;
    lines << QStringLiteral("select");
    for (qsizetype i = 0; i < columns.size() && i < 4; ++i)
        lines << columns[i] + QStringLiteral(", ");
    for (qsizetype i = 4; i < columns.size(); ++i) {
        if (isTotal(columns[i]))
            lines << columns[i] + QStringLiteral(", ");
    }
    lines << QStringLiteral("Summe_fm/(select sum(Summe_fm) from xFPQUAL where FF_ID=:N_FF_ID2 and "
                            "HOLZART=:COLINDEXHOLZART2)*100 as COLINDEXProzent, ");
    for (qsizetype i = 4; i < columns.size(); ++i) {
        if (!isTotal(columns[i]))
            lines << quotedIdentifier(columns[i]) + QStringLiteral(", ");
    }
    // The last column line ends in the name and a blank.
    QString &last = lines.last();
    last.remove(last.size() - 2, 1);
    lines << QStringLiteral("from xFPQUAL where FF_ID=:N_FF_ID and HOLZART=:COLINDEXHOLZART");
    return lines;
}

SumQueryText BuildSumQuery(const QSqlDatabase &db)
{
    const QStringList columns = qualityViewColumns(db);
    SumQueryText text;
    text.lines << QStringLiteral("select");
    for (qsizetype i = 4; i < columns.size(); ++i) {
        if (i > 4)
            text.lines << QStringLiteral(",");
        text.lines << QStringLiteral("sum(") + classViewColumnReference(columns[i]) + QStringLiteral(") as ")
                          + quotedIdentifier(columns[i]);
        text.columns << columns[i];
    }
    text.lines << QStringLiteral("from xFPQUAL where FF_ID=:N_FF_ID and HOLZART=:COLINDEXHOLZART");
    return text;
}

bool classViewReadable(const QSqlDatabase &db) { return classViewProblem(db).isEmpty(); }

QString classViewProblem(const QSqlDatabase &db)
{
    try {
        execOrThrow(db, QStringLiteral("select * from xFPQUAL where FF_ID=-1"));
        return {};
    } catch (const SqlError &e) {
        const QString message = QString::fromUtf8(e.what());
        return message.isEmpty() ? QStringLiteral("xFPQUAL") : message;
    }
}

} // namespace wzx
