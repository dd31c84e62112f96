// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/IndustrialPrintData.h"

#include "reports/data/AuditPrintData.h"
#include "reports/data/ErrorReport.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"

#include <QScopeGuard>

namespace wzx {

IndustrialPrintData::IndustrialPrintData(const QSqlDatabase &db)
    : m_db(db)
    , m_printWzxFile(makeReportQuery("PRINTWZXFILE_Query", "frxPRINTWZXFILE", db, PrintSql::printWzxFile(PrintFamily::Industrial)))
    , m_vermessInd(makeReportQuery("XMLVERMESSIND_Query", "frxXMLVERMESSIND", db, PrintSql::xmlVermessInd()))
    , m_fehlerReport(makeFehlerReportQuery(PrintFamily::Industrial, db))
    , m_fuhrListe(makeReportQuery("FUHRLISTE_Query", "frxFUHRLISTE", db, PrintSql::fuhrListeDesign()))
    , m_company(makeReportQuery("EINSTELLUNGEN_Query", "frxEINSTELLUNGEN", db, PrintSql::einstellungen()))
{}

IndustrialPrintData::~IndustrialPrintData() = default;

void IndustrialPrintData::PrintTemplate(const QString &templateFile, qint64 ffId, const ShowReport &show)
{
    // The guard closes the two per-truckload queries on every exit, including an exception thrown
    // from show.
    auto closeAfter = qScopeGuard([&] {
        m_printWzxFile->close();
        m_vermessInd->close();
    });
    // FF_ID is set on all three queries before any of them opens; the error-report query copies it
    // to its further parameter names while it opens.
    for (ReportQuery *q : {m_printWzxFile.get(), m_vermessInd.get(), m_fehlerReport.get()})
        q->setParam(QStringLiteral("FF_ID"), ffId);
    m_printWzxFile->open();
    m_vermessInd->open();
    m_fehlerReport->open();
    m_company->open();
    show(PrintJob{.templateFile = templateFile,
                  .datasets = {m_printWzxFile.get(), m_vermessInd.get(), m_fehlerReport.get(), m_company.get()}});
}

void IndustrialPrintData::PrintFuhrListe(const ShowReport &show)
{
    // The query is closed before its SQL is replaced. This swaps the design SQL given at
    // construction for the list SQL, and the guard then closes the query after show.
    m_fuhrListe->close();
    m_fuhrListe->setSql(PrintSql::fuhrListe(PrintSql::fuhrListeIndBase()));
    auto closeAfter = qScopeGuard([&] { m_fuhrListe->close(); });
    m_fuhrListe->open();
    m_company->open();
    show(PrintJob{.templateFile = QStringLiteral("FuhrListeInd.fr3"), .datasets = {m_fuhrListe.get(), m_company.get()}});
}

} // namespace wzx
