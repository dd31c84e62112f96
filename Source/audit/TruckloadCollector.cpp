// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/TruckloadCollector.h"

#include "import/ValueText.h"

namespace wzx::audit {

namespace {

// Passes an explicit length, so the view need not be null-terminated.
QString text(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

// Counts the digits that directly follow the first '.' or ','. For example, "12,50" gives 2, "3."
// gives 0 and "7" gives 0.
int decimalsOf(std::string_view trimmed)
{
    const std::size_t point = trimmed.find_first_of(".,");
    if (point == std::string_view::npos)
        return 0;
    int decimals = 0;
    for (std::size_t i = point + 1; i < trimmed.size() && trimmed[i] >= '0' && trimmed[i] <= '9'; ++i)
        ++decimals;
    return decimals;
}

} // namespace

// An empty text, a marker, or a text that readNumberValue cannot read yields nullopt. Otherwise
// the value is returned with the number of decimals as written, so "1,250" carries 3.
std::optional<StatedNumber> statedNumber(std::string_view trimmed)
{
    if (trimmed.empty() || markerOf(trimmed) != Marker::None)
        return std::nullopt;
    const std::optional<double> number = readNumberValue(trimmed);
    if (!number)
        return std::nullopt;
    return StatedNumber{*number, decimalsOf(trimmed)};
}

// Each ESTPRO or VDETAIL appends a fresh record for the following take calls to fill. VGES uses
// emplace, which replaces any earlier totals, so only the last VGES of a truckload counts.
void TruckloadCollector::beginNode(std::string_view nodeName)
{
    if (nodeName == "ESTPRO") {
        m_values.logs.emplace_back();
        m_target = Target::Log;
    } else if (nodeName == "VDETAIL") {
        m_values.positions.emplace_back();
        m_target = Target::Position;
    } else if (nodeName == "VGES") {
        m_values.totals.emplace();
        m_target = Target::Totals;
    } else {
        // Unknown nodes set None, so their fields are dropped instead of landing in the previous
        // record.
        m_target = Target::None;
    }
}

// Relies on beginNode having created the record that back() or *totals reaches; clear() resets the
// target to None, so take does nothing until the next beginNode.
void TruckloadCollector::take(std::string_view field, std::string_view trimmed)
{
    switch (m_target) {
    case Target::None: return;
    case Target::Log: {
        LogValues &log = m_values.logs.back();
        // Unrecognised field names are ignored, and a repeated field overwrites the earlier value.
        if (field == "STK_ID") log.number = text(trimmed);
        else if (field == "MESSSTELLE_ID") log.station = text(trimmed);
        else if (field == "LAENGE_GES") log.laengeGes = statedNumber(trimmed);
        else if (field == "LAENGE_GEM_NK") log.laengeNk = statedNumber(trimmed);
        else if (field == "LAENGE_GEM_VK") log.laengeVk = statedNumber(trimmed);
        else if (field == "MD_GER") log.mdGer = statedNumber(trimmed);
        else if (field == "MD_GER_OR_VOL") log.mdVol = statedNumber(trimmed);
        else if (field == "RI_AZ_MD") log.riAzMd = statedNumber(trimmed);
        else if (field == "ZD_GER") log.zdGer = statedNumber(trimmed);
        else if (field == "FM_VOL_OR") log.volume = statedNumber(trimmed);
        return;
    }
    case Target::Position: {
        PositionValues &p = m_values.positions.back();
        if (field == "POS_ID") p.number = text(trimmed);
        else if (field == "AUFTLG_POS_PROZ") p.share = statedNumber(trimmed);
        else if (field == "POS_MENGE") p.menge = statedNumber(trimmed);
        else if (field == "POS_VERR_MENGE") p.verrMenge = statedNumber(trimmed);
        else if (field == "EH_POS_MENGE") p.mengeUnit = text(trimmed);
        else if (field == "EH_POS_VERR_MENGE") p.verrMengeUnit = text(trimmed);
        return;
    }
    case Target::Totals: {
        IndustrialTotals &t = *m_values.totals;
        if (field == "FUHR_BRUTTO") t.brutto = statedNumber(trimmed);
        else if (field == "FUHR_TARA") t.tara = statedNumber(trimmed);
        else if (field == "FUHR_NETTO") t.netto = statedNumber(trimmed);
        else if (field == "GES_MENGE") t.gesMenge = statedNumber(trimmed);
        else if (field == "GES_VERR_MENGE") t.gesVerrMenge = statedNumber(trimmed);
        else if (field == "EH_GES_MENGE") t.gesMengeUnit = text(trimmed);
        else if (field == "EH_GES_VERR_MENGE") t.gesVerrMengeUnit = text(trimmed);
        return;
    }
    }
}

} // namespace wzx::audit
