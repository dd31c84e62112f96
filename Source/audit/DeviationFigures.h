// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The deviation of the stated volumes from the volumes recomputed by the rule found, summed per
// measuring station (MESSSTELLE_ID of the logs) and per sawmill over a set of truckloads, so that a
// station that deviates systematically stands out. Only truckloads whose rule was recognised count;
// the deviation is the sum of the deviating logs' differences (stated - recomputed), the same sums
// the volume findings give.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace wzx::audit {

struct DeviationFigure
{
    QString name;             // the station or the sawmill ("" when the documents named none)
    int truckloads = 0;
    int logs = 0;             // logs recomputed
    double volumeStated = 0;  // their stated volume, fm
    double deviation = 0;     // fm
    double percent() const { return volumeStated > 0 ? deviation / volumeStated * 100.0 : 0; }
};

struct DeviationFigures
{
    QList<DeviationFigure> stations;   // by name
    QList<DeviationFigure> sawmills;   // by name
    bool isEmpty() const { return stations.isEmpty() && sawmills.isEmpty(); }
};

// truckloadIds reach the statement as whole numbers only.
DeviationFigures loadDeviationFigures(const QSqlDatabase &db, const QList<qint64> &truckloadIds);

} // namespace wzx::audit
