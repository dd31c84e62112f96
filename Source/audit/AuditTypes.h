// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plausibility audit of a truckload: the calculation rules it tries (rows of PRUEFREGEL), the
// values it reads (from the import's values in memory or from stored rows), and what it finds. The
// audit stands beside the field checks: it never changes an error number or a counter.
#include <QString>
#include <optional>
#include <vector>

namespace wzx::audit {

// One way a measuring station computes a log's volume by Huber's formula V = pi/4 * d^2 * L.
struct VolumeRule
{
    QString name;                 // PR_NAME, shown as the rule found
    QString lengthField;          // LAENGE_GES, LAENGE_GEM_NK or LAENGE_GEM_VK
    double lengthMetres = 0.1;    // metres per unit of the length field
    double diameterMetres = 0.01; // metres per unit of MD_GER_OR_VOL
    bool diameterRoundedDown = false;   // the diameter cut to whole units before it is used
};

// A number as stated in a document, with the decimals it was written with.
struct StatedNumber
{
    double value = 0;
    int decimals = 0;
};

// The values of one log (ESTPRO) the audit uses; a field that is missing, a marker or no number is
// empty.
struct LogValues
{
    QString number;     // STK_ID
    QString station;    // MESSSTELLE_ID
    std::optional<StatedNumber> laengeGes, laengeNk, laengeVk, mdGer, mdVol, riAzMd, zdGer, volume;
};

// One position (VDETAIL) of an industrial-wood truckload.
struct PositionValues
{
    QString number;     // POS_ID
    std::optional<StatedNumber> share, menge, verrMenge;   // AUFTLG_POS_PROZ, POS_MENGE, POS_VERR_MENGE
    QString mengeUnit, verrMengeUnit;                      // EH_POS_MENGE, EH_POS_VERR_MENGE
};

// The totals of an industrial-wood truckload (VGES).
struct IndustrialTotals
{
    std::optional<StatedNumber> brutto, tara, netto, gesMenge, gesVerrMenge;
    QString gesMengeUnit, gesVerrMengeUnit;
};

struct TruckloadValues
{
    std::vector<LogValues> logs;
    std::vector<PositionValues> positions;
    std::optional<IndustrialTotals> totals;
    void clear()
    {
        logs.clear();
        positions.clear();
        totals.reset();
    }
};

// Kinds of finding, stored in PB_ART as these words.
enum class FindingKind { Volume, NoRule, Log, Truckload };
QString kindWord(FindingKind kind);   // "Volumen", "Rechenregel", "Stamm", "Fuhre"

struct Finding
{
    FindingKind kind = FindingKind::Volume;
    QString record;     // log or position number
    QString station;    // MESSSTELLE_ID of the log
    QString field;      // the field the finding is about
    std::optional<double> stated, recomputed;   // volume findings: FM_VOL_OR and the volume by the rule
    std::optional<double> difference;           // stated - recomputed, in fm
    std::optional<double> percent;              // difference in per cent of the recomputed volume
    QString text;       // German, naming the field and the values
};

// The volume check per measuring station of the truckload.
struct StationSummary
{
    QString station;
    int logsChecked = 0;        // logs whose volume could be recomputed
    int logsReproduced = 0;     // of those, reproduced by the rule found
    double volumeStated = 0;    // sum of FM_VOL_OR of the logs checked
    double deviation = 0;       // sum of the differences of the deviating logs, fm
};

struct TruckloadAudit
{
    QString rule;               // the rule found; empty when none was
    std::vector<StationSummary> stations;
    std::vector<Finding> findings;
};

} // namespace wzx::audit
