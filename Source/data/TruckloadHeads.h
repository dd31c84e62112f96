// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head values of each truckload, stored once in FUHRKOPF so that the lists sort and filter by an
// index instead of picking each value from the nodes of every truckload at every opening. The values
// are picked by the very sub-selects the lists used before (the node named, the first value found;
// the evaluation's measuring date the earliest of the truckload), so a list gives the same rows in the
// same order. The import fills the rows of a file once its document is written; schema step 5 fills
// them for truckloads stored before. A row goes with its truckload through the cascade.
//
// Columns: FK_FF_ID (the truckload row), FK_TYP (its family), FK_LIEFDAT and FK_MESSDAT (date digits, a
// blank, time digits, as the lists show them; the family's measuring time: MESS_TIME for sawmill,
// MESS_TIME_IN for industrial wood), FK_MESS_NUM (MESS_DAT as the number yyyymmdd), FK_MESS_MIN (the
// earliest MESS_DAT of the truckload), FK_EH (EH_LAENGE), FK_KUNDE (KU_NAME of the customer node),
// FK_VERSION (VERSION_ID of the file the truckload came in). Texts compare with case, as the
// sub-selects' values did.
#include <QSqlDatabase>
#include <QString>

namespace wzx {

// The table and its indexes (as in Database/010_tables.sql and 015_indexes.sql), each statement
// with IF NOT EXISTS, separated by ';' (the form of a schema step).
inline constexpr const char *kTruckloadHeadsSchema =
    "CREATE TABLE IF NOT EXISTS FUHRKOPF (\n"
    "  FK_FF_ID    INTEGER PRIMARY KEY REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,\n"
    "  FK_TYP      INTEGER,\n"
    "  FK_LIEFDAT  VARCHAR(255),\n"
    "  FK_MESSDAT  VARCHAR(255),\n"
    "  FK_MESS_NUM DOUBLE,\n"
    "  FK_MESS_MIN DOUBLE,\n"
    "  FK_EH       VARCHAR(255),\n"
    "  FK_KUNDE    VARCHAR(255),\n"
    "  FK_VERSION  VARCHAR(255)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS FUHRKOPF_MESSDAT ON FUHRKOPF(FK_TYP, FK_MESSDAT);\n"
    "CREATE INDEX IF NOT EXISTS FUHRKOPF_LIEFDAT ON FUHRKOPF(FK_TYP, FK_LIEFDAT);\n"
    "CREATE INDEX IF NOT EXISTS FUHRKOPF_MESS_NUM ON FUHRKOPF(FK_TYP, FK_MESS_NUM);\n"
    "CREATE INDEX IF NOT EXISTS FUHRKOPF_MESS_MIN ON FUHRKOPF(FK_MESS_MIN)";

// Inserts the head rows of the truckload rows of one file (parameter :FF_FF_ID, the file row).
QString fillFileTruckloadHeads();

// Fills the head rows of every stored truckload anew (schema step 5).
void fillAllTruckloadHeads(const QSqlDatabase &db);

} // namespace wzx
