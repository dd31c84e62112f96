// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gathers the values the audit needs from a truckload's records, field by field, as the import reads
// them or as they are read back from the database: logs (ESTPRO), positions (VDETAIL), totals (VGES).
// Other nodes are passed over.
#include "audit/AuditTypes.h"

#include <string_view>

namespace wzx::audit {

// The stated number of a trimmed field text; empty for a marker, an empty text or no number.
std::optional<StatedNumber> statedNumber(std::string_view trimmed);

class TruckloadCollector
{
public:
    void clear() { m_values.clear(); m_target = Target::None; }
    // A record begins; its fields follow through take().
    void beginNode(std::string_view nodeName);
    void take(std::string_view field, std::string_view trimmed);
    const TruckloadValues &values() const { return m_values; }

private:
    enum class Target { None, Log, Position, Totals };
    Target m_target = Target::None;
    TruckloadValues m_values;
};

} // namespace wzx::audit
