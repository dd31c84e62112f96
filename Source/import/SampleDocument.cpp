// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SampleDocument.h"

#include <charconv>
#include <cstring>
#include <string>

namespace wzx {

namespace {

// Matches the whole name exactly and case-sensitively, so "MD" does not match a rule named
// "MD_GER".
bool is(const FieldRule &rule, const char *name) { return std::strcmp(rule.name, name) == 0; }

// Cuts the text to at most length bytes, and only when length is positive, so a length of 0 leaves
// the text uncut; "Muster Holz GmbH" (16 bytes) with length 10 becomes "Muster Hol".
std::string fitted(std::string text, int length)
{
    if (length > 0 && static_cast<int>(text.size()) > length)
        text.resize(static_cast<std::size_t>(length));
    return text;
}

// Uses fixed notation with exactly decimals digits after the point, and to_chars does not depend
// on the locale, so the separator is always '.'; decimal(26.5, 1) gives "26.5".
std::string decimal(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// The measured values of one log or position, varied but plausible.
struct Record
{
    int index;
    int lengthDm;        // 30 .. 59
    double diameterCm;   // 18.0 .. 47.5
    double volume;       // fm, three decimals
};

Record makeRecord(int truckload, int index)
{
    const int seed = truckload * 131 + index * 17;
    Record r{index, 30 + seed % 30, 18.0 + (seed % 60) * 0.5, 0};
    const double radiusM = r.diameterCm / 200.0;
    r.volume = static_cast<int>(3.14159 * radiusM * radiusM * r.lengthDm / 10.0 * 1000.0) / 1000.0;
    return r;
}

// HA_ID and QualityCode pick from these by record index % 3, so consecutive records cycle through
// the three entries.
const char *const kSpecies[] = {"FI", "TA", "KI"};
const char *const kQualities[] = {"A", "B", "C"};

// The first match decides, in this order: document-wide names, then per-record names (only when
// record is set), then total names (only when sums is set), then code-list checks, then field
// types, and last the name patterns for text. The callers pass at most one of record and sums.
std::string valueFor(const FieldRule &rule, const SampleOptions &o, int truckload, const Record *record,
                     const Record *sums, int sumCount, double volumeSum)
{
    if (is(rule, "DATEINAME"))
        return o.fileName.toStdString();
    if (is(rule, "VERSION_ID"))
        return o.family == FormatFamily::Sawmill ? "WZXDAT-SAEGE 1.01" : "WZXDAT-IND 1.01";
    // The running number starts at firstTruckload, so with the defaults truckload 0 becomes "F1"
    // and truckload 1 becomes "F2".
    if (is(rule, "FUHR_ID"))
        return (o.truckloadPrefix + QString::number(o.firstTruckload + truckload)).toStdString();
    if (record) {
        if (is(rule, "STK_ID") || is(rule, "POS_ID"))
            return std::to_string(record->index + 1);
        if (is(rule, "HA_ID"))
            return kSpecies[record->index % 3];
        if (is(rule, "LAENGE_GEM_VK") || is(rule, "LAENGE_GEM_NK") || is(rule, "LAENGE_GES"))
            return std::to_string(record->lengthDm);
        if (std::strncmp(rule.name, "MD_", 3) == 0)
            return decimal(record->diameterCm, 1);
        // The top diameter is always 3 cm below the mid diameter, so every log tapers.
        if (std::strncmp(rule.name, "ZD_", 3) == 0)
            return decimal(record->diameterCm - 3.0, 1);
        if (is(rule, "RI_AZ_MD"))
            return "0.0";   // MD_GER is stated without bark already: MD_GER_OR_VOL = MD_GER - RI_AZ_MD
        if (is(rule, "FM_VOL_OR") || is(rule, "POS_MENGE") || is(rule, "POS_VERR_MENGE"))
            return decimal(record->volume, 3);
    }
    if (sums) {
        if (is(rule, "SUM_STAEMME"))
            return std::to_string(sumCount);
        if (is(rule, "SUM_LAENGEN_GST"))
            return std::to_string(sums->lengthDm);
        if (is(rule, "SUM_VERR_VOL"))
            return decimal(volumeSum, 3);
        // sums->diameterCm holds the total of the diameters, so this is their mean. With three
        // records on truckload 0 that is (18.0 + 26.5 + 35.0) / 3, written as "26.50". Zero
        // records give "0.00" instead of a division by zero.
        if (is(rule, "MEDIA"))
            return decimal(sumCount ? sums->diameterCm / sumCount : 0, 2);
    }
    // Each code check gets a value taken from its code list. Quality falls back to "A" outside a
    // record.
    switch (rule.check) {
    case FieldCheck::CountryCode: return "AT";
    case FieldCheck::SpeciesCode: return "FI";
    case FieldCheck::QualityCode: return kQualities[record ? record->index % 3 : 0];
    case FieldCheck::TaperCode:
    case FieldCheck::DowngradeDimCode:
    case FieldCheck::Splinter: return "0";
    case FieldCheck::MeasuringPoint: return "H";
    case FieldCheck::None: break;
    }
    switch (rule.type) {
    case FieldType::Date: return "20240131";
    case FieldType::Time: return "073015";
    case FieldType::WholeNumber:
    // Numbers are cut to the field length, so a one-digit field receives "1".
    case FieldType::Number: return fitted("12", rule.length);
    case FieldType::Text: break;
    }
    // strstr matches anywhere in the name, so every text field whose name contains NAME or LAND is
    // caught here.
    if (std::strstr(rule.name, "NAME"))
        return fitted("Muster Holz GmbH", rule.length);
    if (std::strstr(rule.name, "LAND"))
        return "AT";
    if (std::strncmp(rule.name, "EH_", 3) == 0)
        return fitted("fm", rule.length);
    // The fallback is the first three characters of the name plus "-1", cut to the field length. A
    // name "ABCDEF" gives "ABC-1".
    return fitted(std::string(rule.name).substr(0, 3) + "-1", rule.length);
}

// Writes one element holding one child per table rule, with the children indented two spaces
// deeper. Header nodes are called with the defaults, so they have no record and no sums.
void appendNode(std::string &out, const char *indent, const char *name, FieldTable table, const SampleOptions &o,
                int truckload, const Record *record = nullptr, const Record *sums = nullptr, int count = 0,
                double volume = 0)
{
    out += indent;
    out += '<';
    out += name;
    out += ">\n";
    for (const FieldRule &rule : table) {
        out += indent;
        out += "  <";
        out += rule.name;
        out += '>';
        out += valueFor(rule, o, truckload, record, sums, count, volume);
        out += "</";
        out += rule.name;
        out += ">\n";
    }
    out += indent;
    out += "</";
    out += name;
    out += ">\n";
}

} // namespace

// The reserve figures (about 1100 bytes per record and 4000 per truckload) are only a capacity
// hint; the string still grows if they fall short. The DN fields are written directly under the
// root with truckload 0. Each truckload then adds a DS element with K (KA, KKU, KLI, KFR),
// followed by VPRO holding one detail node per record and one total node.
QByteArray makeSampleDocument(const SampleOptions &o)
{
    const FormatFamily f = o.family;
    const bool saege = f == FormatFamily::Sawmill;
    std::string out;
    out.reserve(static_cast<std::size_t>(o.truckloads) * (static_cast<std::size_t>(o.records) * 1100 + 4000));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DN>\n";
    for (const FieldRule &rule : FieldTableFor(NodeKind::DN, f)) {
        out += "  <";
        out += rule.name;
        out += '>';
        out += valueFor(rule, o, 0, nullptr, nullptr, 0, 0);
        out += "</";
        out += rule.name;
        out += ">\n";
    }
    for (int t = 0; t < o.truckloads; ++t) {
        out += "  <DS>\n    <K>\n";
        for (NodeKind kind : {NodeKind::KA, NodeKind::KKU, NodeKind::KLI, NodeKind::KFR})
            appendNode(out, "      ", nodeName(kind), FieldTableFor(kind, f), o, t);
        out += "    </K>\n    <VPRO>\n";
        // Only lengthDm and diameterCm are used here, as totals. For three records on truckload 0
        // the lengths 30, 47 and 34 give a SUM_LAENGEN_GST of 111. The volume is summed from the
        // already truncated record volumes, so it matches the positions exactly.
        Record sums{0, 0, 0, 0};
        double volume = 0;
        const NodeKind detail = saege ? NodeKind::ESTPRO : NodeKind::VDETAIL;
        for (int i = 0; i < o.records; ++i) {
            const Record r = makeRecord(t, i);
            sums.lengthDm += r.lengthDm;
            sums.diameterCm += r.diameterCm;
            volume += r.volume;
            appendNode(out, "      ", nodeName(detail), FieldTableFor(detail, f), o, t, &r);
        }
        const NodeKind total = saege ? NodeKind::SUPRO : NodeKind::VGES;
        appendNode(out, "      ", nodeName(total), FieldTableFor(total, f), o, t, nullptr, &sums, o.records, volume);
        out += "    </VPRO>\n  </DS>\n";
    }
    out += "</DN>\n";
    // Copies the bytes into the QByteArray, which does not depend on out after the return.
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace wzx
