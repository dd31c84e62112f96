// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintQueries.h"

#include <QSqlDatabase>
#include <QVariantList>
#include <memory>

namespace wzx {

class ReportQuery;

// The error report of a truckload: every distinct faulty value (TYP 1), "NV" value (2) and "KA"
// value (3) once, with the calculated field POS: for values of detail records (logs, positions)
// the record numbers that carry the value in this field, else the explanation of the node.
// Bind FF_ID through a master whose current row has FF_ID, or set the parameter directly.
std::unique_ptr<ReportQuery> makeFehlerReportQuery(PrintFamily family, const QSqlDatabase &db);

// The record numbers joined with "," in the order given; a missing number adds an empty entry
// (the separator only follows a non-empty text), numbers in their general form (12, 12.5).
QString joinRecordNumbers(const QVariantList &numbers);
// At most 256 characters; a text of exactly 256 after cutting becomes its first 253 and "...".
QString limitPositionText(const QString &text);

// One error-report row as the POS rule reads it.
struct ErrorReportRow
{
    QVariant ffId;      // the truckload
    QString nodeName;   // N_NAME
    QVariant txtNode;   // the node's explanation
    QVariant ndName;    // the field
    QVariant ndValue;   // the value (a missing value matches a missing one)
};
// POS of a row: for a value of a detail record (log, position) the record numbers whose field holds
// this value, through qPos of the family, joined and cut; for any other node its explanation.
QString errorReportPosition(const QSqlDatabase &db, PrintFamily family, const ErrorReportRow &row);

} // namespace wzx
