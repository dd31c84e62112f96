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

} // namespace wzx
