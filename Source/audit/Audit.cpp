// SPDX-License-Identifier: GPL-3.0-or-later
#include "audit/Audit.h"

#include <cmath>
#include <numbers>

namespace wzx::audit {

namespace {

// The size of one unit in the last decimal place: 3 decimals give 0.001, 0 give 1. Half of it is
// the rounding bound the checks allow for each stated number.
double unitOf(int decimals) { return std::pow(10.0, -decimals); }

// Picks the log's length that the rule names. Any name other than the two mid-length fields falls
// to the total length, and loadVolumeRules keeps only these three names. The reference points into
// the log, so it is valid only as long as the log is.
const std::optional<StatedNumber> &lengthOf(const LogValues &log, const QString &field)
{
    if (field == QLatin1String("LAENGE_GEM_NK"))
        return log.laengeNk;
    if (field == QLatin1String("LAENGE_GEM_VK"))
        return log.laengeVk;
    return log.laengeGes;
}

QString stated(const StatedNumber &n) { return germanNumber(n.value, n.decimals); }

QString signedNumber(double value, int decimals)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + germanNumber(value, decimals);
}

// Volume findings and the stations' sums under the chosen rule (or, with none, the counts only).
void checkVolumes(const TruckloadValues &values, std::span<const VolumeRule> rules, TruckloadAudit &result)
{
    // First pass: each rule is tried on every log. It counts the logs it can check (both a
    // recomputed and a stated volume) and those it reproduces. The strict comparison below keeps
    // the earlier rule on a tie, so the order of the rules decides. Starting from -1 means the
    // first rule is taken even when it reproduces none.
    const int ruleCount = static_cast<int>(rules.size());
    int best = -1;
    int bestReproduced = -1;
    int bestChecked = 0;
    for (int r = 0; r < ruleCount; ++r) {
        int checked = 0;
        int reproduced = 0;
        for (const LogValues &log : values.logs) {
            const std::optional<double> v = recomputedVolume(log, rules[r]);
            if (!v || !log.volume)
                continue;
            ++checked;
            if (std::abs(log.volume->value - *v) <= volumeTolerance(log, rules[r], *v))
                ++reproduced;
        }
        if (reproduced > bestReproduced) {
            best = r;
            bestReproduced = reproduced;
            bestChecked = checked;
        }
    }
    // Without rules, or when the best rule can check no log, the truckload gets no station sums
    // and no finding about the rule.
    if (best < 0 || bestChecked == 0)
        return;
    const VolumeRule &rule = rules[best];
    // With kMajority 0.9: 9 of 10 reproduced gives 9 >= 9, found; 8 of 9 gives 8 < 8.1, not found.
    const bool found = bestReproduced >= kMajority * bestChecked;
    if (found)
        result.rule = rule.name;
    // Summaries are appended in the order their station first appears. The next push_back may
    // invalidate a returned reference, so it is fetched anew for each log and never kept.
    const auto stationOf = [&](const QString &station) -> StationSummary & {
        for (StationSummary &s : result.stations) {
            if (s.station == station)
                return s;
        }
        result.stations.push_back(StationSummary{station});
        return result.stations.back();
    };
    // Second pass with the chosen rule: every checkable log counts into its station's sums even
    // when no rule was found. Only a found rule turns deviating logs into deviation and Volume
    // findings.
    for (const LogValues &log : values.logs) {
        const std::optional<double> v = recomputedVolume(log, rule);
        if (!v || !log.volume)
            continue;
        StationSummary &station = stationOf(log.station);
        ++station.logsChecked;
        station.volumeStated += log.volume->value;
        const double difference = log.volume->value - *v;
        if (std::abs(difference) <= volumeTolerance(log, rule, *v)) {
            ++station.logsReproduced;
            continue;
        }
        // Without a found rule, a deviating log stays in logsChecked and volumeStated but adds no
        // deviation. Stored deviations therefore always belong to a recognised rule.
        if (!found)
            continue;
        station.deviation += difference;
        Finding f;
        f.kind = FindingKind::Volume;
        f.record = log.number;
        f.station = log.station;
        f.field = QStringLiteral("FM_VOL_OR");
        f.stated = log.volume->value;
        f.recomputed = *v;
        f.difference = difference;
        // Per cent of the recomputed volume: stated 0.260 against 0.250 gives +0.010 fm and +4.0
        // %.
        f.percent = difference / *v * 100.0;
        const int decimals = std::max(log.volume->decimals, 3);
        f.text = QStringLiteral("FM_VOL_OR %1 fm, nach der Rechenregel %2 fm: Abweichung %3 fm (%4 %)")
                     .arg(stated(*log.volume), germanNumber(*v, decimals), signedNumber(difference, decimals),
                          signedNumber(*f.percent, 1));
        result.findings.push_back(f);
    }
    if (!found) {
        Finding f;
        f.kind = FindingKind::NoRule;
        f.text = QStringLiteral("keine Rechenregel erkannt (die Regel \"%1\" trifft %2 von %3 Stämmen)")
                     .arg(rule.name)
                     .arg(bestReproduced)
                     .arg(bestChecked);
        // The finding about the rule goes first in the list; the log and truckload checks append
        // their findings after it.
        result.findings.insert(result.findings.begin(), f);
    }
}

Finding logFinding(const LogValues &log, const char *field, const QString &text)
{
    Finding f;
    f.kind = FindingKind::Log;
    f.record = log.number;
    f.station = log.station;
    f.field = QLatin1String(field);
    f.text = text;
    return f;
}

void checkLog(const LogValues &log, std::vector<Finding> &findings)
{
    // Diameter without bark must equal mid diameter minus bark, within half a unit of the finest
    // decimals: 35.0 - 2.0 = 33.0, so a stated 33.1 is 0.1 > 0.05 off.
    if (log.mdGer && log.riAzMd && log.mdVol) {
        const int decimals = std::max({log.mdGer->decimals, log.riAzMd->decimals, log.mdVol->decimals});
        const double expected = log.mdGer->value - log.riAzMd->value;
        if (std::abs(log.mdVol->value - expected) > unitOf(decimals) / 2 + 1e-9)
            findings.push_back(logFinding(log, "MD_GER_OR_VOL",
                                          QStringLiteral("MD_GER_OR_VOL %1 statt MD_GER - RI_AZ_MD = %2 - %3 = %4")
                                              .arg(stated(*log.mdVol), stated(*log.mdGer), stated(*log.riAzMd),
                                                   germanNumber(expected, decimals))));
    }
    const auto notAbove = [&](const std::optional<StatedNumber> &lower, const char *lowerName,
                              const std::optional<StatedNumber> &upper, const char *upperName) {
        if (lower && upper && lower->value > upper->value)
            findings.push_back(logFinding(log, lowerName,
                                          QStringLiteral("%1 %2 ist größer als %3 %4")
                                              .arg(QLatin1String(lowerName), stated(*lower), QLatin1String(upperName),
                                                   stated(*upper))));
    };
    // With the VK length present, the chain NK <= VK <= GES is checked; without it, NK is compared
    // with GES directly. Equal values pass.
    if (log.laengeVk) {
        notAbove(log.laengeNk, "LAENGE_GEM_NK", log.laengeVk, "LAENGE_GEM_VK");
        notAbove(log.laengeVk, "LAENGE_GEM_VK", log.laengeGes, "LAENGE_GES");
    } else {
        notAbove(log.laengeNk, "LAENGE_GEM_NK", log.laengeGes, "LAENGE_GES");
    }
    notAbove(log.zdGer, "ZD_GER", log.mdGer, "MD_GER");
}

Finding truckloadFinding(const char *field, const QString &text)
{
    Finding f;
    f.kind = FindingKind::Truckload;
    f.field = QLatin1String(field);
    f.text = text;
    return f;
}

// Returns the trimmed unit when both agree ignoring case and outer spaces, and empty otherwise. An
// empty result reads as no match, so checkTotal rejects an empty total unit first.
QString sameUnit(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0 ? a.trimmed() : QString();
}

// A total against the sum of the positions' amounts, when every position states its amount in the
// total's unit.
void checkTotal(const std::optional<StatedNumber> &total, const QString &totalUnit, const char *totalName,
                const char *positionName, const std::vector<PositionValues> &positions,
                std::optional<StatedNumber> PositionValues::*amount, QString PositionValues::*unit,
                std::vector<Finding> &findings)
{
    if (!total || totalUnit.trimmed().isEmpty() || positions.empty())
        return;
    double sum = 0;
    // The tolerance adds half a unit for every number summed, the total included: a total and
    // three positions at 2 decimals allow 4 * 0.005 = 0.02.
    double tolerance = unitOf(total->decimals) / 2;
    int decimals = total->decimals;
    for (const PositionValues &p : positions) {
        // One position without the amount, or in another unit, abandons the whole check rather
        // than comparing a partial sum.
        if (!(p.*amount) || sameUnit(p.*unit, totalUnit).isEmpty())
            return;
        sum += (p.*amount)->value;
        tolerance += unitOf((p.*amount)->decimals) / 2;
        decimals = std::max(decimals, (p.*amount)->decimals);
    }
    if (std::abs(total->value - sum) > tolerance + 1e-9)
        findings.push_back(truckloadFinding(totalName, QStringLiteral("%1 %2 %3, die Summe der %4 ist %5 %3")
                                                           .arg(QLatin1String(totalName), stated(*total),
                                                                totalUnit.trimmed(), QLatin1String(positionName),
                                                                germanNumber(sum, decimals))));
}

void checkIndustrial(const TruckloadValues &values, std::vector<Finding> &findings)
{
    if (values.totals) {
        const IndustrialTotals &t = *values.totals;
        // Net weight must equal gross minus tare, within half a unit of the finest decimals among
        // the three.
        if (t.brutto && t.tara && t.netto) {
            const int decimals = std::max({t.brutto->decimals, t.tara->decimals, t.netto->decimals});
            const double expected = t.brutto->value - t.tara->value;
            if (std::abs(t.netto->value - expected) > unitOf(decimals) / 2 + 1e-9)
                findings.push_back(truckloadFinding("FUHR_NETTO",
                                                    QStringLiteral("FUHR_NETTO %1 statt FUHR_BRUTTO - FUHR_TARA = %2 - %3 = %4")
                                                        .arg(stated(*t.netto), stated(*t.brutto), stated(*t.tara),
                                                             germanNumber(expected, decimals))));
        }
        checkTotal(t.gesMenge, t.gesMengeUnit, "GES_MENGE", "POS_MENGE", values.positions, &PositionValues::menge,
                   &PositionValues::mengeUnit, findings);
        checkTotal(t.gesVerrMenge, t.gesVerrMengeUnit, "GES_VERR_MENGE", "POS_VERR_MENGE", values.positions,
                   &PositionValues::verrMenge, &PositionValues::verrMengeUnit, findings);
    }
    // Positions without a share are left out, and the rest must total 100. For example, 33.3 +
    // 33.3 + 33.3 = 99.9 is 0.1 off, which is inside 3 * 0.05 = 0.15, so there is no finding.
    double shares = 0;
    double tolerance = 0;
    int given = 0;
    int decimals = 0;
    for (const PositionValues &p : values.positions) {
        if (!p.share)
            continue;
        ++given;
        shares += p.share->value;
        tolerance += unitOf(p.share->decimals) / 2;
        decimals = std::max(decimals, p.share->decimals);
    }
    if (given > 0 && std::abs(shares - 100.0) > tolerance + 1e-9)
        findings.push_back(truckloadFinding("AUFTLG_POS_PROZ",
                                            QStringLiteral("Die Anteile AUFTLG_POS_PROZ ergeben %1 statt 100")
                                                .arg(germanNumber(shares, decimals))));
}

} // namespace

// These words are stored in PB_ART and mapped back by kindOf. Changing one makes stored findings
// read back as another kind.
QString kindWord(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Volume: return QStringLiteral("Volumen");
    case FindingKind::NoRule: return QStringLiteral("Rechenregel");
    case FindingKind::Log: return QStringLiteral("Stamm");
    case FindingKind::Truckload: return QStringLiteral("Fuhre");
    }
    return QString();
}

QString germanNumber(double value, int decimals)
{
    // A value that would round to zero at these decimals becomes exactly zero: -0.0004 at 3
    // decimals prints as 0,000.
    if (std::abs(value) < 0.5 * unitOf(decimals))
        value = 0;   // no "-0,000"
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> recomputedVolume(const LogValues &log, const VolumeRule &rule)
{
    const std::optional<StatedNumber> &length = lengthOf(log, rule.lengthField);
    if (!length || !log.mdVol || length->value <= 0 || log.mdVol->value <= 0)
        return std::nullopt;
    double d = log.mdVol->value;
    // The small addition keeps a value stored just below a whole number, such as 29.9999999, from
    // dropping to 29; 30.7 becomes 30.
    if (rule.diameterRoundedDown)
        d = std::floor(d + 1e-9);
    const double dm = d * rule.diameterMetres;
    return std::numbers::pi / 4.0 * dm * dm * length->value * rule.lengthMetres;
}

// The diameter term is the volume's sensitivity 2V/d times half a diameter unit. For 0.2827 fm at
// d = 30.0 with 1 decimal, that is 2 * 0.2827 / 30 * 0.05 = 0.00094, plus 0.001 for a volume
// stated to 3 decimals. A rounded-down diameter adds nothing.
double volumeTolerance(const LogValues &log, const VolumeRule &rule, double recomputed)
{
    double tolerance = log.volume ? unitOf(log.volume->decimals) : 0;
    if (!rule.diameterRoundedDown && log.mdVol && log.mdVol->value > 0)
        tolerance += 2.0 * recomputed / log.mdVol->value * unitOf(log.mdVol->decimals) / 2;
    return tolerance + 1e-9;
}

// The volume check runs first, so its rule finding leads the list. Each log's findings follow in
// log order, then the industrial checks.
TruckloadAudit auditTruckload(const TruckloadValues &values, std::span<const VolumeRule> rules)
{
    TruckloadAudit result;
    checkVolumes(values, rules, result);
    for (const LogValues &log : values.logs)
        checkLog(log, result.findings);
    checkIndustrial(values, result.findings);
    return result;
}

} // namespace wzx::audit
