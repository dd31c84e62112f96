// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every statement of the audit: its rules (PRUEFREGEL), the results it writes per truckload
// (PRUEFFUHRE, PRUEFBEFUND), the stored values it reads back for truckloads audited later, and the
// findings the windows, printouts and the command line read. Values only as bound parameters.
#include "audit/AuditTypes.h"

#include <QSqlDatabase>
#include <memory>

namespace wzx {
class SqlCursor;
}

namespace wzx::audit {

// The rules in their order of trial; a row naming an unknown length field or a factor that is not
// positive is passed over (it could only reproduce nothing).
std::vector<VolumeRule> loadVolumeRules(const QSqlDatabase &db);

// Writes the results of truckloads, its statements prepared once.
class AuditWriter
{
public:
    explicit AuditWriter(const QSqlDatabase &db);
    ~AuditWriter();
    // The truckload's results; earlier ones are removed first when replace is set.
    void write(qint64 ffId, const TruckloadAudit &audit, bool replace = false);

private:
    std::unique_ptr<SqlCursor> m_station, m_finding, m_removeStations, m_removeFindings, m_removeSums, m_sums;
};

// The findings of one truckload in the order they were found.
std::vector<Finding> readFindings(const QSqlDatabase &db, qint64 ffId);
// The rule found for a truckload: empty when none was or the truckload was not audited.
QString readRule(const QSqlDatabase &db, qint64 ffId);
// What the audit says of a truckload as a whole, German: "Rechenregel: NAME (9 von 10 Stämmen)",
// "keine Rechenregel erkannt", "noch nicht geprüft", or "" (no log recomputed, e.g. industrial wood).
QString ruleCaption(const QSqlDatabase &db, qint64 ffId);

// The statements of the lists and printouts, as lines.
// The findings of a truckload (parameter FF_ID), in the order found.
QStringList findingListSql();
// The truckloads of a printout (ids: whole numbers joined by commas) with what the audit says of each:
// REGELTEXT, GEPRUEFT, GETROFFEN, VOL_ANGABE, ABW_FM, ABW_PROZ, BEFUNDE.
QStringList truckloadSummarySql(const QString &idList);
// Per measuring station and per sawmill over truckloads whose rule was recognised: name, truckloads,
// logs recomputed, their stated volume, the sum of the deviations (fm).
QStringList deviationByStationSql(const QString &idList);
QStringList deviationBySawmillSql(const QString &idList);
// Beside each truckload of a list over WZXFILE: PF_MESSSTELLE (of its logs recomputed), ABW_FM and
// ABW_PROZ (of a recognised rule), the columns and the join after "from WZXFILE" that gives them: the
// sums the writer stores with each truckload, read by its key.
QString truckloadDeviationColumns();
QString truckloadDeviationJoin();

} // namespace wzx::audit
