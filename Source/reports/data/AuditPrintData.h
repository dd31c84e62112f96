// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printout "Prüfprotokoll" (Pruefprotokoll.fr3): for each truckload of the selection the
// calculation rule found, the logs recomputed, each finding of the plausibility audit with the stated
// and recomputed volume, and the sum of the deviations in fm and per cent of the truckload's volume.
#include "reports/data/PrintJob.h"

#include <QList>
#include <QSqlDatabase>

namespace wzx {

// Datasets frxPRUEFFUHRE (the truckloads), frxPRUEFBEFUND (their findings, detail by FF_ID) and
// frxEINSTELLUNGEN (the company). An empty selection prints nothing.
void PrintPruefprotokoll(const QSqlDatabase &db, const QList<qint64> &selection, const ShowReport &show);

} // namespace wzx
