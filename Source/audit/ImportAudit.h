// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audit during an import: it takes each node's values as the import writes them, and when a
// truckload is finished it audits the truckload from these values in memory and writes the results
// beside it, in the import's transaction.
#include "audit/AuditStore.h"
#include "audit/TruckloadCollector.h"
#include "import/FieldValidation.h"

namespace wzx::audit {

class ImportAudit
{
public:
    explicit ImportAudit(const QSqlDatabase &db);
    // A node being written for the WZXFILE row ffId; a node of another row starts afresh.
    void takeNode(qint64 ffId, const char *nodeName, const std::vector<ValueRow> &values);
    // The truckload row ffId is complete: its results are written.
    void finishTruckload(qint64 ffId);

private:
    std::vector<VolumeRule> m_rules;
    AuditWriter m_writer;
    TruckloadCollector m_collector;
    qint64 m_ffId = 0;
};

} // namespace wzx::audit
