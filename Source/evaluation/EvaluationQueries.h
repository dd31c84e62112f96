// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every statement of the evaluation view (TAnalyse_Form), as readable lines. The view lists every
// truckload row of every run and family, filtered by measuring date and four parties; its tabs show
// the logs of the current truckload, its sums by species, quality and diameter class, and the class
// sums over many truckloads. Parameters are named :NAME and always bound:
//
//   listBase()            none; the list's filter lines (listFilter) bind VON, BIS (MESS_DAT as the
//                         number yyyymmdd) and, for each party chosen, a parameter named after its
//                         column (FF_SAEGEWERK, FF_UBERNAHME, FF_FRAECHTER, FF_LIEFERANT)
//   fplist1Query()        FF_ID (integer, the current truckload)
//   speciesOfTruckloads() none: whole numbers only, joined into the text
//   summaryPanel()        the sums of every class column of xFPQUAL, without a condition
//   summaryQuery()        the panel restricted to truckloads (whole numbers) and, when chosen, the
//                         species HOLZART (bound)
//
// The truckload list filters by the earliest MESS_DAT of each truckload (the KA node, in both
// families), stored at the import in FUHRKOPF.FK_MESS_MIN (data/TruckloadHeads.h) and found by its
// index; the earliest keeps a truckload with two MESS_DAT values in the list instead of failing it.
#include "views/ProtocolQueries.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx::evaluation {

// The four party filters: object name of the combo box, the WZXFILE column it filters, the label.
struct PartyFilter
{
    const char *comboName;
    const char *column;
    const char *label;
};
const QList<PartyFilter> &partyFilters();

// The filter bar: the measuring date range (both days included) and the chosen party values, in the
// order of partyFilters(); an empty value does not filter.
struct ListFilter
{
    QDate from;
    QDate to;
    QStringList parties;
};

// The truckload list without filter: only truckload rows, never file rows; beside WZXFILE's columns
// the plausibility audit's PF_MESSSTELLE, ABW_FM and ABW_PROZ of each truckload.
QStringList listBase();
// The chosen parties as the title line of an export names them: "Sägewerk: Säge Huber, Frächter: X";
// empty when none is chosen.
QString filterText(const ListFilter &filter);
views::FilterLines listFilter(const ListFilter &filter);

// One row per log of a truckload, from the stored query FPLIST1.
QStringList fplist1Query();

// The ids joined with "," and no blanks: decimal whole numbers only ("SelectionIdList").
QString selectionIdList(const QList<qint64> &ids);

// The species of the listed truckloads, in order ("Sammeln").
QStringList speciesOfTruckloads(const QList<qint64> &ids);

// The panel of the summed protocol: one sum per column of xFPQUAL from the fifth on (class volumes
// and counts, then Summe_fm, Summe_Stk) over the whole view. columns are the result columns in order.
// Throws SqlError when xFPQUAL is missing.
struct SummaryPanel
{
    QStringList lines;
    QStringList columns;
};
SummaryPanel summaryPanel(const QSqlDatabase &db);

// The panel over the listed truckloads and, unless species is empty or "Alle", one species (bound
// as HOLZART).
views::FilterLines summaryQuery(const QStringList &panelLines, const QList<qint64> &ids, const QString &species);

// The statements as first written, for comparisons and benchmarks only: the date sub-select finds
// MESS_DAT by the truckload alone (every node of it probed) and fails on two values; the dates are
// written into the text. The parties are bound as listFilter binds them.
namespace asWritten {
views::FilterLines listFilter(const ListFilter &filter);
} // namespace asWritten

} // namespace wzx::evaluation
