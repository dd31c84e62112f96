// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/DeviationFigures.h"

#include "audit/AuditStore.h"
#include "data/SqlRun.h"

namespace wzx::audit {

namespace {

QList<DeviationFigure> read(const QSqlDatabase &db, const QStringList &sql)
{
    QList<DeviationFigure> figures;
    // The lines are joined with newlines. The columns follow deviationSql: name, truckloads, logs,
    // stated volume, deviation.
    SqlRows rows = execOrThrow(db, sql.join(QLatin1Char('\n')));
    while (rows.next()) {
        DeviationFigure f;
        f.name = rows.value(0).toString();
        f.truckloads = rows.value(1).toInt();
        f.logs = rows.value(2).toInt();
        f.volumeStated = rows.value(3).toDouble();
        f.deviation = rows.value(4).toDouble();
        figures << f;
    }
    return figures;
}

} // namespace

DeviationFigures loadDeviationFigures(const QSqlDatabase &db, const QList<qint64> &truckloadIds)
{
    DeviationFigures figures;
    // With no ids no query runs, since the statements would otherwise get an empty in-list.
    if (truckloadIds.isEmpty())
        return figures;
    QStringList ids;
    // The ids are qint64, so the list text holds only digits, minus signs and commas before it is
    // pasted into the statements.
    for (qint64 id : truckloadIds)
        ids << QString::number(id);
    const QString idList = ids.join(QLatin1Char(','));
    figures.stations = read(db, deviationByStationSql(idList));
    figures.sawmills = read(db, deviationBySawmillSql(idList));
    return figures;
}

} // namespace wzx::audit
