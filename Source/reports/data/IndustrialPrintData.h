// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintJob.h"
#include "reports/data/Printouts.h"

#include <QSqlDatabase>
#include <memory>

namespace wzx {

class ReportQuery;

// The printouts of the industrial-wood protocol view: "FuhrinfoInd.fr3" and "FehlerreportInd.fr3"
// of the current truckload and the list of all truckloads "FuhrListeInd.fr3". No value provider.
class IndustrialPrintData
{
public:
    explicit IndustrialPrintData(const QSqlDatabase &db);
    ~IndustrialPrintData();

    void PrintTemplate(const QString &templateFile, qint64 ffId, const ShowReport &show);
    void PrintFuhrListe(const ShowReport &show);

    ReportQuery &PRINTWZXFILE_Query() { return *m_printWzxFile; }
    ReportQuery &XMLVERMESSIND_Query() { return *m_vermessInd; }
    ReportQuery &FEHLERREPORT_Query() { return *m_fehlerReport; }
    ReportQuery &FUHRLISTE_Query() { return *m_fuhrListe; }

private:
    QSqlDatabase m_db;
    std::unique_ptr<ReportQuery> m_printWzxFile, m_vermessInd, m_fehlerReport, m_fuhrListe, m_company;
};

} // namespace wzx
