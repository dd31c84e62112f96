// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a printout will print, counted before it is prepared: the truckloads it takes, their logs or
// positions, and about how many pages that makes by the printout's usual layout. Counting takes a
// few index reads (no layout, no value is read), so a window can say before a long print what it is
// about to start and ask first.
#include "reports/data/Printouts.h"

#include <QSqlDatabase>
#include <QString>

namespace wzx {

struct PrintRequest;

// Prints of more pages than this are asked for before they start.
inline constexpr int kLargePrintPages = 500;

struct PrintEstimate
{
    int truckloads = 0;
    bool marked = false;   // the truckloads are the list's marked rows
    qint64 records = 0;    // logs or positions of those truckloads (0 where the layout does not list them)
    int pages = 0;

    bool isLarge() const { return pages > kLargePrintPages; }
    // "2.313 markierte Fuhren, etwa 6.900 Seiten"
    QString text() const;
};

PrintEstimate estimatePrintout(const QSqlDatabase &db, const PrintRequest &request);

// The question before a large print: the printout's caption and the estimate's text.
QString largePrintQuestion(Printout printout, const PrintEstimate &estimate);

} // namespace wzx
