// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/AuditPrintData.h"

#include "audit/AuditStore.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"

namespace wzx {

void PrintPruefprotokoll(const QSqlDatabase &db, const QList<qint64> &selection, const ShowReport &show)
{
    // An empty selection returns before any query is built, so no statement with an empty id list
    // is ever run.
    if (selection.isEmpty())
        return;
    const auto truckloads = makeReportQuery("PRUEFFUHRE_Query", "frxPRUEFFUHRE", db,
                                            audit::truckloadSummarySql(PrintSql::joinIds(selection)));
    const auto findings = makeReportQuery("PRUEFBEFUND_Query", "frxPRUEFBEFUND", db, audit::findingListSql());
    const auto company = makeReportQuery("EINSTELLUNGEN_Query", "frxEINSTELLUNGEN", db, PrintSql::einstellungen());
    // The findings are never opened here. They are bound to the truckloads as their detail, and
    // they are closed first, before their master.
    findings->setMaster(truckloads.get());
    findings->setReuseStatement(true);
    truckloads->open();
    company->open();
    show(PrintJob{.templateFile = QStringLiteral("Pruefprotokoll.fr3"), .datasets = {truckloads.get(), findings.get(), company.get()}});
    // All three datasets are closed once show returns.
    findings->close();
    truckloads->close();
    company->close();
}

} // namespace wzx
