// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintQueries.h"

#include <QList>
#include <QString>
#include <optional>

namespace wzx {

// Every printout of the print menus (the protocol views', the evaluation view's) and the command line.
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
    Pruefprotokoll,      // the plausibility audit of the marked truckloads (sawmill view)
    PruefprotokollInd,   // the plausibility audit of the current truckload (industrial-wood view)
};

// Which truckloads a printout takes.
enum class PrintScope {
    CurrentTruckload,   // the current row of the truckload list
    MarkedTruckloads,   // the marked rows (or the current one when none is marked)
    AllTruckloads,      // every truckload row the list stands for, whatever is marked
};

struct PrintRequest;
struct PrintJob;
class PrintData;

// One row of the printout catalogue: everything the program knows about a printout, in one place.
// Adding a printout is one row in printoutCatalog() (and its value in Printout).
struct PrintoutEntry
{
    Printout printout;
    QString objectName;     // the menu item's component name ("FuhrinfoA")
    QString caption;        // the menu caption ("Fuhrinfo A"), also the command line's name
    QString templateFile;   // the template it loads ("FuhrinfoA.fr3")
    PrintFamily family;     // the family whose print menu offers it
    PrintScope scope;
    bool needsClassViews;   // it shows the sums by diameter class (xFPQUAL)
    // Opens the printout's data on fresh print data and hands the job on (see PrintRun.h).
    void (*build)(PrintData &data, const PrintRequest &request);
};

// The catalogue, sawmill printouts first, each family in menu order.
const QList<PrintoutEntry> &printoutCatalog();
const PrintoutEntry &catalogEntry(Printout printout);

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
// Printouts of the current truckload (the others print the marked or all truckloads).
bool printsCurrentTruckload(Printout printout);
// A printout by its menu caption in a family's menu ("Fuhrinfo A", "Importierte Fuhren", ...).
std::optional<Printout> printoutByCaption(const QString &caption, PrintFamily family);

} // namespace wzx
