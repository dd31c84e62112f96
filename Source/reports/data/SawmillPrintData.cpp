// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/SawmillPrintData.h"

#include "reports/data/AuditPrintData.h"
#include "reports/data/ErrorReport.h"
#include "reports/data/LogList.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"

#include <QScopeGuard>

namespace wzx {

// m_printWzxFile is the truckload header and is made first, so it exists when the species and log
// list queries are bound to it in the body.
SawmillPrintData::SawmillPrintData(const QSqlDatabase &db)
    : m_db(db)
    , m_dm(db)
    , m_printWzxFile(makeReportQuery("PRINTWZXFILE_Query", "frxPRINTWZXFILE", db, PrintSql::printWzxFile(PrintFamily::Sawmill)))
    , m_pfpHolzart(makeReportQuery("PFPHOLZART_Query", "frxFPHOLZART", db, PrintSql::pfpHolzart()))
    , m_fplist1(makeLogListQuery(db, PrintSql::fplist1Ordered()))
    , m_fehlerReport(makeFehlerReportQuery(PrintFamily::Sawmill, db))
    , m_stkKlasse(makeReportQuery("STKKLASSE_Query", "STKKLASSE", db, PrintSql::stkKlasse()))
    , m_company(makeReportQuery("EINSTELLUNGEN_Query", "frxEINSTELLUNGEN", db, PrintSql::einstellungen()))
{
    // The quality query is built from the species query, so it can only be made here, once
    // m_pfpHolzart holds its query.
    m_pfpQual = makeQualityQuery(QStringLiteral("PFPQUAL_Query"), db, *m_pfpHolzart);
    // loadPrintJob turns these query masters into dataset masters, so the species rows and log
    // list follow the header row being printed.
    m_pfpHolzart->setMaster(m_printWzxFile.get());
    m_fplist1->setMaster(m_printWzxFile.get());
}

SawmillPrintData::~SawmillPrintData() = default;

void SawmillPrintData::PrintTemplate(const QString &templateFile, qint64 ffId, const ShowReport &show)
{
    // Runs on every exit from PrintTemplate, including when show throws, so the next printout
    // opens these queries afresh.
    auto closeAfter = qScopeGuard([&] {
        m_stkKlasse->close();
        m_pfpQual->close();
        m_pfpHolzart->close();
        m_fplist1->close();
        m_printWzxFile->close();
    });
    // Only the header and the error report take the truckload id; the species and log list queries
    // get theirs through their master.
    m_printWzxFile->setParam(QStringLiteral("FF_ID"), ffId);
    m_fehlerReport->setParam(QStringLiteral("FF_ID"), ffId);
    m_printWzxFile->open();
    m_fehlerReport->open();
    m_stkKlasse->open();
    // The class query is not offered as a dataset; it is read only through ReportGetValue, from
    // the row it stands on here.
    m_stkKlasse->last();
    m_company->open();
    // The provider captures this, so the PrintJob must not be used after this object is gone.
    show(PrintJob{.templateFile = templateFile,
                  .datasets = {m_printWzxFile.get(), m_pfpHolzart.get(), m_pfpQual.get(), m_fplist1.get(),
                               m_fehlerReport.get(), m_company.get()},
                  .provider = [this](const QString &name) { return ReportGetValue(name); }});
}

void SawmillPrintData::PrintFuhrauswertung(const QList<qint64> &selection, const ShowReport &show)
{
    m_dm.PrintFuhrprotokoll(selection, show);
}

void SawmillPrintData::PrintEinzelstamm(const QList<qint64> &selection, const ShowReport &show)
{
    m_dm.PrintEinzelstammFM(selection, show);
}

void SawmillPrintData::PrintSortiment(const QList<qint64> &selection, const ShowReport &show)
{
    m_dm.PrintSortimentFM(selection, show);
}

void SawmillPrintData::PrintImportierteFuhren(const ShowReport &show) { m_dm.PrintFuhrListe(show); }

std::optional<QVariant> SawmillPrintData::ReportGetValue(const QString &name) const
{
    // Class values come from the class query and the quality query; the quality query's current
    // row is moved by the dataset adapter as rows are printed.
    return ReportClassValue(name, *m_stkKlasse, *m_pfpQual);
}

} // namespace wzx
