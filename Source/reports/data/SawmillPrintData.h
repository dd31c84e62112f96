// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintJob.h"
#include "reports/data/Printouts.h"
#include "reports/data/SaegeDM.h"

#include <QList>
#include <QSqlDatabase>
#include <memory>

namespace wzx {

class ReportQuery;

// The print data of the sawmill printouts: the current truckload's printouts here, the evaluations
// through the report data module it owns. Made fresh for every printout by runPrintout (PrintRun.h),
// which picks the function by the printout catalogue.
class SawmillPrintData
{
public:
    explicit SawmillPrintData(const QSqlDatabase &db);
    ~SawmillPrintData();

    // "FuhrinfoA.fr3", "FuhrinfoB.fr3", "FehlerreportSaege.fr3": the current truckload's header,
    // species and quality sums, log list and error report.
    void PrintTemplate(const QString &templateFile, qint64 ffId, const ShowReport &show);
    void PrintFuhrauswertung(const QList<qint64> &selection, const ShowReport &show);
    void PrintEinzelstamm(const QList<qint64> &selection, const ShowReport &show);
    void PrintSortiment(const QList<qint64> &selection, const ShowReport &show);
    void PrintImportierteFuhren(const ShowReport &show);

    // KLASSEn, KSn, KCn (SKSn, SKCn) for the current-truckload printouts.
    std::optional<QVariant> ReportGetValue(const QString &name) const;

    TSAEGE_DM &saegeDM() { return m_dm; }
    ReportQuery &PRINTWZXFILE_Query() { return *m_printWzxFile; }
    ReportQuery &PFPHOLZART_Query() { return *m_pfpHolzart; }
    ReportQuery &PFPQUAL_Query() { return *m_pfpQual; }
    ReportQuery &FPLIST1_Query() { return *m_fplist1; }
    ReportQuery &FEHLERREPORT_Query() { return *m_fehlerReport; }
    ReportQuery &STKKLASSE_Query() { return *m_stkKlasse; }

private:
    QSqlDatabase m_db;
    TSAEGE_DM m_dm;
    std::unique_ptr<ReportQuery> m_printWzxFile, m_pfpHolzart, m_pfpQual, m_fplist1, m_fehlerReport, m_stkKlasse,
        m_company;
};

} // namespace wzx
