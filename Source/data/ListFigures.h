// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Figures the lists show that were summed over other rows at every opening, stored once beside the
// rows they belong to, so that a list reads them by a key instead of grouping the whole database:
//
// PRUEFSUMME, one row per audited truckload: what the plausibility audit says of the truckload as a
// whole (PS_MESSSTELLE the first measuring station with a log recomputed, PS_ABW_FM the sum of the
// deviations and PS_ABW_PROZ their share of the stated volume, both over the stations whose rule was
// recognised). Written by the audit with its results (audit/AuditStore), from the same sums the
// evaluation list joined before.
//
// DATEIFUHREN, per file row and per family and customer of its truckloads: how many truckloads the
// file holds (DF_ANZAHL). The import list shows a file once per customer with the count of that
// customer's truckloads of the list's family. Written at the end of each document's import and again
// when a truckload of a file is deleted; the rows go with their file through the cascade.
//
// Schema step 7 adds both tables and fills them for what is stored.
#include <QSqlDatabase>
#include <QString>

namespace wzx {

// The tables and their index (as in Database/075_list_figures.sql), each statement with IF NOT EXISTS,
// separated by ';' (the form of a schema step).
inline constexpr const char *kListFiguresSchema =
    "CREATE TABLE IF NOT EXISTS PRUEFSUMME (\n"
    "  PS_FF_ID      INTEGER PRIMARY KEY REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,\n"
    "  PS_MESSSTELLE VARCHAR(5),\n"
    "  PS_ABW_FM     DOUBLE,\n"
    "  PS_ABW_PROZ   DOUBLE\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS DATEIFUHREN (\n"
    "  DF_FF_ID  INTEGER REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,\n"
    "  DF_TYP    INTEGER,\n"
    "  DF_KUNDE  VARCHAR(120) COLLATE NOCASE,\n"
    "  DF_ANZAHL INTEGER\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS DATEIFUHREN_FF ON DATEIFUHREN(DF_FF_ID)";

// Inserts the audit's sums of the truckloads that `where` chooses (a condition on PRUEFFUHRE, e.g.
// "PF_FF_ID=:FF_ID", or empty for every audited truckload).
QString insertAuditSums(const QString &where);

// The truckload counts of one file row anew (its earlier rows removed first).
void refreshFileTruckloadCounts(const QSqlDatabase &db, qint64 fileRowId);

// Both tables filled anew for everything stored (schema step 7).
void fillAllListFigures(const QSqlDatabase &db);

} // namespace wzx
