// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/ImportAudit.h"

#include "audit/Audit.h"

#include <cstring>

namespace wzx::audit {

namespace {
// Only these three node names feed the audit, compared by exact and case-sensitive name.
bool isAudited(const char *nodeName)
{
    return std::strcmp(nodeName, "ESTPRO") == 0 || std::strcmp(nodeName, "VDETAIL") == 0
           || std::strcmp(nodeName, "VGES") == 0;
}
} // namespace

ImportAudit::ImportAudit(const QSqlDatabase &db)
    : m_rules(loadVolumeRules(db)), m_writer(db)
{}

void ImportAudit::takeNode(qint64 ffId, const char *nodeName, const std::vector<ValueRow> &values)
{
    // A truckload's nodes begin with its DS node (a truckload rolled back leaves nothing behind).
    if (ffId != m_ffId || std::strcmp(nodeName, "DS") == 0) {
        m_collector.clear();
        m_ffId = ffId;
    }
    if (!isAudited(nodeName))
        return;
    m_collector.beginNode(nodeName);
    for (const ValueRow &row : values) {
        if (row.hasValue)
            m_collector.take(row.name, trimBlanks(row.value));
    }
}

void ImportAudit::finishTruckload(qint64 ffId)
{
    // A finish for a row other than the one being collected audits empty values, so another row's
    // values are never written under this ffId.
    if (ffId != m_ffId)
        m_collector.clear();
    m_writer.write(ffId, auditTruckload(m_collector.values(), m_rules));
    m_collector.clear();
    // Resetting to 0 makes the next takeNode with any nonzero id clear the collector, even for the
    // same id.
    m_ffId = 0;
}

} // namespace wzx::audit
