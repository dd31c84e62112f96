// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plausibility checks of one truckload, computed from its values alone:
// - the volume of each log recomputed by Huber's formula under each rule; the rule that reproduces
//   the most logs is taken when it reproduces at least kMajority of them, and the logs it does not
//   reproduce are findings; otherwise one finding says that no rule was recognised;
// - each log's own consistency (diameter without bark, the three lengths, top and mid diameter);
// - an industrial-wood truckload's weights, totals against its positions, and shares.
#include "audit/AuditTypes.h"

#include <span>

namespace wzx::audit {

// The share of the logs a rule must reproduce to be named.
constexpr double kMajority = 0.9;

// The volume of a log by the rule, in fm; empty when an input is missing or not positive.
std::optional<double> recomputedVolume(const LogValues &log, const VolumeRule &rule);
// How far the stated volume may lie from the recomputed one and still count as reproduced: one unit of
// the stated volume's last decimal place (its own rounding, and as much again for the station rounding
// or cutting off before it), plus what half a unit of the diameter's last stated decimal place changes
// when the rule takes the diameter as stated. Lengths are stated in whole units and used as stated.
double volumeTolerance(const LogValues &log, const VolumeRule &rule, double recomputed);

TruckloadAudit auditTruckload(const TruckloadValues &values, std::span<const VolumeRule> rules);

// A number in the German form with the given decimals ("0,253").
QString germanNumber(double value, int decimals);

} // namespace wzx::audit
