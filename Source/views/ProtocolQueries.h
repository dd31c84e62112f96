// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statements of the protocol views (sawmill and industrial wood), as readable lines. The two
// families share every text but a few names and numbers; these come from a ProtocolFamily. The
// sawmill view reaches them through SawmillQueries.h.
//
// The truckload lists take their head values (dates, unit, customer, format version) from FUHRKOPF,
// stored with each truckload at the import (data/TruckloadHeads.h): they open from its index and read
// only the rows shown. The file list picks the format version by a correlated sub-select that names
// the node (DN) besides the file row, one step on the pair index NODE(N_FF_ID, N_NAME).
//
// Outside values reach SQL only as bound parameters. The "contains" filters use the function
// CONTAINS_TEXT of data/ContainsMatch.h, which must be registered on the connection first.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace wzx::views {

// What tells the protocol views of the two families apart.
struct ProtocolFamily
{
    int ffTyp = 0;                       // WZXFILE.FF_TYP
    QString detailNode;                  // node of a log or position: ESTPRO, VDETAIL
    QString sumNode;                     // node of the sum protocol: SUPRO, VGES
    QString measurementTable;            // XMLVERMESSSAGE, XMLVERMESSIND
    QString measurementOwner;            // its truckload column: XVS_FF_ID, XVI_FF_ID
    QString measurementOrder;            // its record number column: XVS_STK_ID, XVI_POS_ID
    QString messTimeField;               // the time joined to MESS_DAT in the truckload list
    int truckloadOrderColumn = 5;        // truckload list newest first by column 5 (MESS) or 4 (LIEF)
};

ProtocolFamily sawmillFamily();
ProtocolFamily industrialFamily();

// The filter bar of the import list (files of an import run).
struct ImportFilter
{
    QDate from;          // import date, from this day 00:00
    QDate to;            // up to and including this day
    QString customer;    // exact; empty: any
    QString fileName;    // contained anywhere (blanks at both ends removed); empty: any
    QString format;      // exact; empty: any
};

// The filter bar of the truckload list.
struct TruckloadFilter
{
    QDate from;          // MESS_DAT from this day
    QDate to;            // up to and including this day
    QString customer;
    QString number;      // truckload number, contained anywhere
    QString format;
};

// Lines to place between a list's head and its ORDER BY, with the values of their parameters.
struct FilterLines
{
    QStringList lines;
    QVariantMap params;
};

// Lists ------------------------------------------------------------------------------------------

// KUNDE_Query: the customers of the family's truckloads, sorted.
QStringList kundeQuery(const ProtocolFamily &family);
// FORMAT_Query: the format versions of the family's files, sorted.
QStringList formatQuery(const ProtocolFamily &family);
// IMPORTDATEI_Query: one row per file and customer, newest import first. Columns FF_FF_ID (the file
// row), FC_DATUM, FF_FILENAME, COLINDEXFUHRENANZAHL, COLINDEXVERSION, COLINDEXKUNDE. A file that
// holds no truckload (all refused, or none in it) is listed with 0 truckloads, so it can be deleted.
// The base only: it runs with the lines of importFilter, which end in its GROUP BY.
QStringList importDateiQuery(const ProtocolFamily &family);
FilterLines importFilter(const ImportFilter &filter);
// IMPORTFUHR_Query: the truckloads of one file (parameter FF_FF_ID), in reading order. Columns FF_ID,
// FF_FF_ID, FF_FUHRNUMMER, COLINDEXKUNDE.
QStringList importFuhrQuery();
// The truckloads of the current import row: with the import list filtered by a customer only that
// customer's truckloads of the file, as the row counts them.
FilterLines importFuhrFilter(const QString &customer);
// FUHREN_Query: the family's truckloads, newest first by the family's date column. Columns FF_ID,
// FF_FF_ID, FF_FUHRNUMMER, COLINDEXLIEFDAT, COLINDEXMESSDAT (date digits, a blank, time digits),
// FF_SAEGEWERK, FF_FRAECHTER, FF_SUMMEFM, COLINDEXEH, FF_FILENAME, COLINDEXVERSION.
QStringList fuhrenQuery(const ProtocolFamily &family);
// The truckload filter: MESS_DAT as the number yyyymmdd within both ends (parameters VON, BIS).
FilterLines truckloadFilter(const TruckloadFilter &filter);

// Tabs of a truckload ----------------------------------------------------------------------------

// DATEN_Query: values of the nodes named NN1 of the truckload's file and its truckload rows
// (parameter FF_FF_ID), and of the truckload's own nodes named NN2 (FF_ID), in reading order (ND_ID).
QStringList datenQuery();
// The node names NN1, NN2 of DATEN_Query for a data tab: "Allgemein", "Kunde", "Lieferant",
// "Frächter", "Summenprotokoll". "xxxx" names no node.
struct DataTabNodes
{
    QString nn1;
    QString nn2;
};
DataTabNodes dataTabNodes(const ProtocolFamily &family, const QString &tabCaption);
// DETPROTNR_Query: the truckload's detail nodes (FF_ID) with their running number ID from 1.
QStringList detProtNrQuery(const ProtocolFamily &family);
// DETPROT_Query: the values of one node (N_ID), in reading order.
QStringList detProtQuery();
// The measurement table of the truckload (FF_ID), by record number.
QStringList measurementQuery(const ProtocolFamily &family);
// FEHLERREPORT_Query (FF_ID, FF_ID2, FF_ID3) and qPos: the error report of reports/data.
QStringList fehlerReportQuery();

// The lists as first written, in SQLite's dialect (`||` joins texts), with the head values picked by
// the truckload alone. Kept to compare the rows of the statements above with (tests) and to measure
// them against (benchmarks); no window runs them.
namespace asWritten {
QStringList formatQuery(const ProtocolFamily &family);
QStringList importDateiQuery(const ProtocolFamily &family);
FilterLines importFilter(const ImportFilter &filter);
QStringList importFuhrQuery();
QStringList fuhrenQuery(const ProtocolFamily &family);
FilterLines truckloadFilter(const TruckloadFilter &filter);
// Deleting an import through the schema's cascade (parameter FF_FF_ID); the view deletes children
// first with deleteImportFile (data/ImportFileDeletion.h), which leaves the same rows.
QString deleteImportFile();
} // namespace asWritten

} // namespace wzx::views
