// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/Printouts.h"

#include "reports/data/AuditPrintData.h"
#include "reports/data/IndustrialPrintData.h"
#include "reports/data/PrintRun.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/SaegeDM.h"
#include "reports/data/SawmillPrintData.h"

namespace wzx {

namespace {

// How each printout opens its data. The template comes from the catalogue row.

void sawmillTruckload(PrintData &data, const PrintRequest &request)
{
    // Only the current truckload is printed; the template passed here is the catalogue's.
    data.sawmill().PrintTemplate(catalogEntry(request.printout).templateFile, request.currentTruckload, data.show());
}

void industrialTruckload(PrintData &data, const PrintRequest &request)
{
    data.industrial().PrintTemplate(catalogEntry(request.printout).templateFile, request.currentTruckload, data.show());
}

// The list printouts follow the caller's truckload list (the evaluation view's filters and sort);
// without one, every truckload row.
TSAEGE_DM &evaluationOnList(PrintData &data, const PrintRequest &request)
{
    TSAEGE_DM &dm = data.evaluation();
    // The list's text and parameters replace the query's only when a list is given. Otherwise the
    // fresh query keeps its stored text, which lists every truckload row.
    if (!request.truckloadList.isEmpty()) {
        dm.WZXFILE_Query().setSql(request.truckloadList);
        dm.WZXFILE_Query().setParams(request.truckloadListParams);
    }
    return dm;
}

void truckloadEvaluation(PrintData &data, const PrintRequest &request)
{
    // truckloadsOf is evaluated again on the request given to build, which here already carries
    // the resolved marked list.
    evaluationOnList(data, request).PrintFuhrprotokoll(truckloadsOf(request), data.show());
}

void singleLogs(PrintData &data, const PrintRequest &request)
{
    data.evaluation().PrintEinzelstammFM(truckloadsOf(request), data.show());
}

void assortment(PrintData &data, const PrintRequest &request)
{
    data.evaluation().PrintSortimentFM(truckloadsOf(request), data.show());
}

void truckloadList(PrintData &data, const PrintRequest &request)
{
    evaluationOnList(data, request).PrintFuhrListe(data.show());
}

void industrialTruckloadList(PrintData &data, const PrintRequest &)
{
    // The request is not used: this list has no filters or marks to follow.
    data.industrial().PrintFuhrListe(data.show());
}

void auditProtocol(PrintData &data, const PrintRequest &request)
{
    // The audit protocol reads through the connection itself, not through either family's print
    // data.
    PrintPruefprotokoll(data.database(), truckloadsOf(request), data.show());
}

using S = PrintScope;
constexpr PrintFamily Saw = PrintFamily::Sawmill;
constexpr PrintFamily Ind = PrintFamily::Industrial;

QList<PrintoutEntry> makeCatalog()
{
    // The literals are converted from UTF-8, so captions such as "Prüfprotokoll" keep their
    // umlaut.
    const auto row = [](Printout p, const char *object, const char *caption, const char *templ, PrintFamily family,
                        PrintScope scope, bool classViews, void (*build)(PrintData &, const PrintRequest &)) {
        return PrintoutEntry{p, QString::fromUtf8(object), QString::fromUtf8(caption), QString::fromUtf8(templ),
                             family, scope, classViews, build};
    };
    // The row order is the menu order. The two FM printouts share FM.fr3, and both audit protocols
    // share Pruefprotokoll.fr3, but the industrial one prints only the current truckload.
    return {
        //  printout                      component name          caption               template                 family scope                needs class views
        row(Printout::FuhrinfoA,            "FuhrinfoA",            "Fuhrinfo A",          "FuhrinfoA.fr3",          Saw, S::CurrentTruckload, true,  sawmillTruckload),
        row(Printout::FuhrinfoB,            "FuhrinfoB",            "Fuhrinfo B",          "FuhrinfoB.fr3",          Saw, S::CurrentTruckload, true,  sawmillTruckload),
        row(Printout::Fuhrauswertung,       "Fuhrauswertung",       "Fuhrauswertung",      "Fuhrprotokoll.fr3",      Saw, S::MarkedTruckloads, true,  truckloadEvaluation),
        row(Printout::Einzelstamm,          "Einzelstamm",          "Einzelstamm",         "FM.fr3",                 Saw, S::MarkedTruckloads, false, singleLogs),
        row(Printout::Sortiment,            "Sortiment",            "Sortiment",           "FM.fr3",                 Saw, S::MarkedTruckloads, false, assortment),
        row(Printout::ImportierteFuhren,    "ImportierteFuhren",    "Importierte Fuhren",  "FuhrListe.fr3",          Saw, S::AllTruckloads,    false, truckloadList),
        row(Printout::Fehlerreport,         "Fehlerreport",         "Fehlerreport",        "FehlerreportSaege.fr3",  Saw, S::CurrentTruckload, false, sawmillTruckload),
        row(Printout::Pruefprotokoll,       "Pruefprotokoll",       "Prüfprotokoll",       "Pruefprotokoll.fr3",     Saw, S::MarkedTruckloads, false, auditProtocol),
        row(Printout::FuhrinfoInd,          "FuhrinfoInd",          "Fuhrinfo",            "FuhrinfoInd.fr3",        Ind, S::CurrentTruckload, false, industrialTruckload),
        row(Printout::ImportierteFuhrenInd, "ImportierteFuhrenInd", "Importierte Fuhren",  "FuhrListeInd.fr3",       Ind, S::AllTruckloads,    false, industrialTruckloadList),
        row(Printout::FehlerreportInd,      "FehlerreportInd",      "Fehlerreport",        "FehlerreportInd.fr3",    Ind, S::CurrentTruckload, false, industrialTruckload),
        row(Printout::PruefprotokollInd,    "PruefprotokollInd",    "Prüfprotokoll",       "Pruefprotokoll.fr3",     Ind, S::CurrentTruckload, false, auditProtocol),
    };
}

// This filters the catalogue by family and keeps the catalogue order.
QList<PrintMenuItem> menuOf(PrintFamily family)
{
    QList<PrintMenuItem> items;
    for (const PrintoutEntry &entry : printoutCatalog()) {
        if (entry.family == family)
            items.append({entry.objectName, entry.caption, entry.printout});
    }
    return items;
}

} // namespace

const QList<PrintoutEntry> &printoutCatalog()
{
    // The function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the program.
    static const QList<PrintoutEntry> catalog = makeCatalog();
    return catalog;
}

const PrintoutEntry &catalogEntry(Printout printout)
{
    // This is a linear search over the catalogue rows that returns the first row for the value.
    for (const PrintoutEntry &entry : printoutCatalog()) {
        if (entry.printout == printout)
            return entry;
    }
    // Every value of Printout has its row; a missing one is a programming error caught by the tests.
    throw std::logic_error("printout without a catalogue row");
}

QList<PrintMenuItem> sawmillPrintMenu() { return menuOf(PrintFamily::Sawmill); }
QList<PrintMenuItem> industrialPrintMenu() { return menuOf(PrintFamily::Industrial); }

QList<PrintMenu> printMenus()
{
    // Each menu is paired with its popup name: sawmill first, then industrial.
    return {{QStringLiteral("Druck_Popup"), sawmillPrintMenu()},
            {QStringLiteral("DruckInd_Popup"), industrialPrintMenu()}};
}

QString templateFileOf(Printout printout) { return catalogEntry(printout).templateFile; }

PrintFamily familyOf(Printout printout) { return catalogEntry(printout).family; }

bool printsCurrentTruckload(Printout printout)
{
    return catalogEntry(printout).scope == PrintScope::CurrentTruckload;
}

// Only the given caption is simplified. For example, "  fuhrinfo   a " becomes "fuhrinfo a" and
// matches "Fuhrinfo A" case-insensitively. The family is needed because "Importierte Fuhren"
// appears in both families.
std::optional<Printout> printoutByCaption(const QString &caption, PrintFamily family)
{
    for (const PrintMenuItem &item : menuOf(family)) {
        if (item.caption.compare(caption.simplified(), Qt::CaseInsensitive) == 0)
            return item.printout;
    }
    return std::nullopt;
}

} // namespace wzx
