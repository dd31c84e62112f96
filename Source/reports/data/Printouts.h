// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintQueries.h"

#include <QList>
#include <QString>
#include <optional>

namespace wzx {

// Every printout of the protocol views' print menus.
enum class Printout {
    FuhrinfoA,
    FuhrinfoB,
    Fuhrauswertung,
    Einzelstamm,
    Sortiment,
    ImportierteFuhren,
    Fehlerreport,
    FuhrinfoInd,
    ImportierteFuhrenInd,
    FehlerreportInd,
    Pruefprotokoll,   // both families: the plausibility audit of the marked truckloads
};

// One radio item of a print menu: component name, caption, printout.
struct PrintMenuItem
{
    QString objectName;
    QString caption;
    Printout printout;
};

// Druck_Popup of the sawmill view and DruckInd_Popup of the industrial-wood view, in menu order;
// the first item is the one checked at start.
QList<PrintMenuItem> sawmillPrintMenu();
QList<PrintMenuItem> industrialPrintMenu();

// The print menus by component name, for the window that builds them once and lets each view
// name the one it offers.
struct PrintMenu
{
    QString objectName; // "Druck_Popup", "DruckInd_Popup"
    QList<PrintMenuItem> items;
};
QList<PrintMenu> printMenus();

// The template a printout loads ("FuhrinfoA.fr3", ...).
QString templateFileOf(Printout printout);
// The family whose view offers the printout.
PrintFamily familyOf(Printout printout);
// Printouts of the current truckload (the others print the selection or all truckloads).
bool printsCurrentTruckload(Printout printout);
// A printout by its menu caption in a family's menu ("Fuhrinfo A", "Importierte Fuhren", ...).
std::optional<Printout> printoutByCaption(const QString &caption, PrintFamily family);

} // namespace wzx
