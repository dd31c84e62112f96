// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace wzx {

class ReportQuery;

// The value provider of the report engine: answers a variable by name, or nothing when the name is
// not its own (the engine then looks elsewhere).
using ReportValueProvider = std::function<std::optional<QVariant>(const QString &name)>;

// The diameter-class variables of the sawmill printouts, answered from the class list (STAERKEKLASSE
// in class order) and the quality row being printed:
//   KLASSEn  name of class n, or "" when there are fewer than n classes;
//   KSn      volume of class n in the quality row (column fm_<name>), 0.0 when empty or no such class;
//   KCn      log count of class n in the quality row (column Stk_<name>), 0 when empty or no such class.
//   SKSn, SKCn the same summed over all rows of the quality query, that is over the qualities of the
//            species being printed (the sums under a species header; ten classes at most are printed).
// The class columns are found by name, which is the same column as the pair position 2n+2/2n+3 of
// the class views and also holds for quality texts that order the columns otherwise.
std::optional<QVariant> ReportClassValue(const QString &name, const ReportQuery &classes,
                                         const ReportQuery &quality);

} // namespace wzx
