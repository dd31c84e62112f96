// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/Printouts.h"

namespace wzx {

QList<PrintMenuItem> sawmillPrintMenu()
{
    return {
        {QStringLiteral("FuhrinfoA"), QStringLiteral("Fuhrinfo A"), Printout::FuhrinfoA},
        {QStringLiteral("FuhrinfoB"), QStringLiteral("Fuhrinfo B"), Printout::FuhrinfoB},
        {QStringLiteral("Fuhrauswertung"), QStringLiteral("Fuhrauswertung"), Printout::Fuhrauswertung},
        {QStringLiteral("Einzelstamm"), QStringLiteral("Einzelstamm"), Printout::Einzelstamm},
        {QStringLiteral("Sortiment"), QStringLiteral("Sortiment"), Printout::Sortiment},
        {QStringLiteral("ImportierteFuhren"), QStringLiteral("Importierte Fuhren"), Printout::ImportierteFuhren},
        {QStringLiteral("Fehlerreport"), QStringLiteral("Fehlerreport"), Printout::Fehlerreport},
        {QStringLiteral("Pruefprotokoll"), QStringLiteral("Prüfprotokoll"), Printout::Pruefprotokoll},
    };
}

QList<PrintMenuItem> industrialPrintMenu()
{
    return {
        {QStringLiteral("FuhrinfoInd"), QStringLiteral("Fuhrinfo"), Printout::FuhrinfoInd},
        {QStringLiteral("ImportierteFuhrenInd"), QStringLiteral("Importierte Fuhren"), Printout::ImportierteFuhrenInd},
        {QStringLiteral("FehlerreportInd"), QStringLiteral("Fehlerreport"), Printout::FehlerreportInd},
        {QStringLiteral("PruefprotokollInd"), QStringLiteral("Prüfprotokoll"), Printout::Pruefprotokoll},
    };
}

QList<PrintMenu> printMenus()
{
    return {{QStringLiteral("Druck_Popup"), sawmillPrintMenu()},
            {QStringLiteral("DruckInd_Popup"), industrialPrintMenu()}};
}

QString templateFileOf(Printout printout)
{
    switch (printout) {
    case Printout::FuhrinfoA: return QStringLiteral("FuhrinfoA.fr3");
    case Printout::FuhrinfoB: return QStringLiteral("FuhrinfoB.fr3");
    case Printout::Fuhrauswertung: return QStringLiteral("Fuhrprotokoll.fr3");
    case Printout::Einzelstamm:
    case Printout::Sortiment: return QStringLiteral("FM.fr3");
    case Printout::ImportierteFuhren: return QStringLiteral("FuhrListe.fr3");
    case Printout::Fehlerreport: return QStringLiteral("FehlerreportSaege.fr3");
    case Printout::FuhrinfoInd: return QStringLiteral("FuhrinfoInd.fr3");
    case Printout::ImportierteFuhrenInd: return QStringLiteral("FuhrListeInd.fr3");
    case Printout::FehlerreportInd: return QStringLiteral("FehlerreportInd.fr3");
    case Printout::Pruefprotokoll: return QStringLiteral("Pruefprotokoll.fr3");
    }
    return {};
}

PrintFamily familyOf(Printout printout)
{
    switch (printout) {
    case Printout::FuhrinfoInd:
    case Printout::ImportierteFuhrenInd:
    case Printout::FehlerreportInd: return PrintFamily::Industrial;
    default: return PrintFamily::Sawmill;
    }
}

bool printsCurrentTruckload(Printout printout)
{
    switch (printout) {
    case Printout::FuhrinfoA:
    case Printout::FuhrinfoB:
    case Printout::Fehlerreport:
    case Printout::FuhrinfoInd:
    case Printout::FehlerreportInd: return true;
    default: return false;
    }
}

std::optional<Printout> printoutByCaption(const QString &caption, PrintFamily family)
{
    const auto menu = family == PrintFamily::Sawmill ? sawmillPrintMenu() : industrialPrintMenu();
    for (const PrintMenuItem &item : menu) {
        if (item.caption.compare(caption.simplified(), Qt::CaseInsensitive) == 0)
            return item.printout;
    }
    return std::nullopt;
}

} // namespace wzx
