// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace wzx {

class ReportQuery;

// The downgrade code of a log from its FPLIST1 columns: "A" taper, "D" dimension, "K" curvature
// (each when its code is neither empty nor "0"), "L" length cut, "M" mid-diameter cut (each when not
// 0; a missing number counts as 0), "S" splinter ("SP"), in this order. The top-diameter cut does
// not contribute.
QString AbwKZ(const QVariant &abholz, const QVariant &dim, const QVariant &kruemm, const QVariant &laengeCut,
              const QVariant &mdCut, const QVariant &splitter);

// A log-list query on the stored query FPLIST1 with the calculated field AbwKZ.
std::unique_ptr<ReportQuery> makeLogListQuery(const QSqlDatabase &db, const QStringList &sql);

} // namespace wzx
