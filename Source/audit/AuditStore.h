// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every statement of the audit: its rules (PRUEFREGEL), the results it writes per truckload
// (PRUEFFUHRE, PRUEFBEFUND), the stored values it reads back for truckloads audited later, and the
// findings the windows, printouts and the command line read. Values only as bound parameters.
#include "audit/AuditTypes.h"

#include <QSqlDatabase>
#include <memory>

namespace wzx {
class SqliteStatement;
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
    std::unique_ptr<SqliteStatement> m_station, m_finding, m_removeStations, m_removeFindings;
};

// A stored finding, as the views and printouts show it.
struct StoredFinding
{
    qint64 ffId = 0;
    Finding finding;
};

// The findings of one truckload in the order they were found.
std::vector<Finding> readFindings(const QSqlDatabase &db, qint64 ffId);
// The rule found for a truckload: empty when none was or the truckload was not audited.
QString readRule(const QSqlDatabase &db, qint64 ffId);

} // namespace wzx::audit
