// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace wzx {

// Format family of a truckload row (WZXFILE.FF_TYP).
enum class PrintFamily { Sawmill = 0, Industrial = 1 };

// The SQL of the printouts, as lines. The printouts change some of these texts by replacing single
// lines or phrases (see the functions at the end) and always give the stored text back afterwards.
namespace PrintSql {

// Header of one truckload (parameter FF_ID): the truckload row with its parties, dates, legal
// notice and calibration legend; the industrial-wood family adds the totals of node VGES.
QStringList printWzxFile(PrintFamily family);
// Species of a truckload (parameter FF_ID).
QStringList pfpHolzart();
// Qualities of one species of a truckload with their class sums and share (parameters N_FF_ID,
// COLINDEXHOLZART from the species row; N_FF_ID2, COLINDEXHOLZART2 set before every run).
QStringList pfpQual();
// Log list of a truckload in log order (parameter FF_ID).
QStringList fplist1Ordered();
// Diameter classes in class order.
QStringList stkKlasse();
// Company settings.
QStringList einstellungen();
// Positions table of an industrial-wood truckload (parameter FF_ID).
QStringList xmlVermessInd();

// Report data module of the sawmill family.
QStringList wzxFile();          // all truckload rows
QStringList fpHead();           // head of one truckload (FF_ID)
QStringList fplist1();          // log list (FF_ID), no order
QStringList printFmDesign();    // row shape of the stored query FM; restored after every FM printout
QStringList fuhrListeDesign();  // list of truckloads with measuring date and delivery note number

// Error report of a truckload (FF_ID, FF_ID2, FF_ID3) and the record-number lookup behind its
// positions (FF_ID, N_NAME, ND_NAME, ND_VALUE, ND_VALUE2).
QStringList fehlerReport();
QStringList qPos(PrintFamily family);
// Node and record-number field of a detail record: ESTPRO/STK_ID or VDETAIL/POS_ID.
QString detailNodeName(PrintFamily family);

// Text replacements of the printouts -------------------------------------------------------------

// The ids joined with "," (decimal integers only, so the joined text can hold nothing but digits).
QString joinIds(const QList<qint64> &ids);
// Quality text of the truckload evaluation as first written: the base text with "where FF_ID=:N_FF_ID "
// preceded by the join with QUALITAT. Its share Prozent sums the species' quality rows in a sub-select,
// which computes the class view a second time for every species row.
QStringList fuhrprotokollQual(const QStringList &baseQual);
// The same rows and columns from one pass over the class view: the species' total is a window sum
// over the quality rows, taken before the join with QUALITAT (so a quality named twice there counts
// once in the total, as in the sub-select). Parameters N_FF_ID and COLINDEXHOLZART.
QStringList evaluationQual();
// The filter line that restricts a truckload list (one with a where clause of its own) to the listed
// rows: "and FF_ID in (...)", placed by the query before the list's own sort.
QStringList truckloadFilter(const QList<qint64> &ids);
// FM printouts: single logs in order, or summed by assortment.
QStringList einzelstammFm(const QList<qint64> &ids);
QStringList sortimentFm(const QList<qint64> &ids);
// Truckload list from the current truckload text: "select WZXFILE.*" gains DATUM and LIEFNR.
QStringList fuhrListe(const QStringList &wzxFileText);
// The truckload-list start text of the industrial-wood view.
QStringList fuhrListeIndBase();

// Replaces the first occurrence of what in the joined text (case-sensitive), keeping the line
// structure; returns the text unchanged when what does not occur.
QStringList replaceFirst(const QStringList &lines, const QString &what, const QString &with);

} // namespace PrintSql
} // namespace wzx
