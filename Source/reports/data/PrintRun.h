// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintJob.h"
#include "reports/data/Printouts.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <stdexcept>

namespace wzx {

class IndustrialPrintData;
class SawmillPrintData;
class TSAEGE_DM;

// What a caller asks to print: the printout, the truckloads its list offers, and for the printouts
// that follow a list (the truckload evaluation, "Importierte Fuhren") the list as it runs.
struct PrintRequest
{
    Printout printout = Printout::FuhrinfoA;
    qint64 currentTruckload = 0;        // FF_ID of the list's current row; 0: none
    QList<qint64> markedTruckloads;     // FF_IDs of the marked rows in marking order; empty: the current one
    // The truckload list a list printout follows (lines as the list runs them, filters and sort
    // included, with their bound values); empty: every truckload row.
    QStringList truckloadList;
    QVariantMap truckloadListParams;
    // A window asks before a print of more pages than this (kLargePrintPages of PrintEstimate.h), saying
    // what it will print; 0: never asks (the command line).
    int askAbovePages = 0;
};

// A printout that cannot be made, with the reason in German. Nothing was opened or shown.
class PrintRefused : public std::runtime_error
{
public:
    enum class Reason { NothingChosen, ClassViewsMissing };
    PrintRefused(Reason reason, Printout printout, const QString &detail);

    Reason reason() const { return m_reason; }
    Printout printout() const { return m_printout; }
    // The database's own words when the class views could not be read; empty otherwise.
    const QString &detail() const { return m_detail; }
    // The reason for a window: where the diameter classes are defined is the window's to say
    // ("Konfiguration, Stärkeklassen").
    QString message(const QString &whereClassesAreDefined) const;
    // The reason for the command line: the printout, the missing class views and the database's words.
    QString commandLineMessage() const;

private:
    Reason m_reason;
    Printout m_printout;
    QString m_detail;
};

// The print data of one printout, made fresh for it on one connection: the queries of the family
// it prints, created when first asked for, freed with it (so no text or parameter of an earlier
// printout stays behind).
class PrintData
{
public:
    PrintData(QSqlDatabase db, ShowReport show);
    ~PrintData();

    SawmillPrintData &sawmill();
    IndustrialPrintData &industrial();
    // The sawmill evaluations' report data (the truckload evaluation, FM printouts, truckload list).
    TSAEGE_DM &evaluation();
    const ShowReport &show() const { return m_show; }
    const QSqlDatabase &database() const { return m_db; }

private:
    QSqlDatabase m_db;
    ShowReport m_show;
    std::unique_ptr<SawmillPrintData> m_sawmill;
    std::unique_ptr<IndustrialPrintData> m_industrial;
};

// The one way to print: checks the catalogue's rules for the request (a truckload to print for the
// current and marked scopes; readable class views where the printout needs them), builds the job on
// fresh print data and hands it to show with the catalogue's template and what it covers (the
// estimate's text and pages). Throws PrintRefused when a rule is not met, before anything is opened;
// errors of the database or the engine travel as before. Returns false, without opening anything, when
// the request asks above a number of pages, the estimate is above it and the user answers "Nein".
bool runPrintout(const QSqlDatabase &db, const PrintRequest &request, const ShowReport &show);

// The truckloads a request prints by its printout's scope: the current one, the marked ones (the
// current one when none is marked), or none for a printout of all truckloads.
QList<qint64> truckloadsOf(const PrintRequest &request);

} // namespace wzx
