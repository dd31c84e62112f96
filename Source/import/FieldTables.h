// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in description of the WZXDAT exchange format: which element groups ("nodes") a document
// holds, which fields each node carries, in which order they are stored, and the rule each field must
// satisfy. Constant data; nothing edits it. The format reference and the import read the same tables.
#include <QString>
#include <cstdint>
#include <span>

namespace pugi { class xml_node; }

namespace wzx {

enum class FieldType : std::int32_t {
    Text = 0,          // length = maximum number of characters
    Date = 1,          // exactly 8 characters YYYYMMDD
    Time = 2,          // exactly 6 characters HHMMSS
    WholeNumber = 3,   // maximum number of characters, an optionally signed integer
    Number = 4,        // maximum number of characters, "," or "." as decimal separator
};

enum class FormatFamily : int {
    Sawmill = 0,          // WZXDAT-SAEGE, FF_TYP 0
    IndustrialWood = 1,   // WZXDAT-IND, FF_TYP 1
    Undecided = 2,        // while a document is examined
};

// The check a field gets beyond its type, chosen by its field name.
enum class FieldCheck : std::uint8_t {
    None,
    CountryCode,        // KU_LAND, LI_LAND, FR_LAND
    SpeciesCode,        // HA_ID
    QualityCode,        // Q_EINGABE_ID, Q_REG_ID, Q_FAKT_ID
    TaperCode,          // ABWERT_KZ_ABHOLZ, ABWERT_KZ_KRUEMM_E
    DowngradeDimCode,   // ABWERT_KZ_DIM
    MeasuringPoint,     // MESSSTELLE_ID: "H" or a whole number
    Splinter,           // ABWERT_KZ_SPLITTER: "SP" or "0"
};

// What else the import does with a field's value.
enum class FieldUse : std::uint8_t {
    None,
    FileName,            // DATEINAME, compared with the imported file's name
    Version,             // VERSION_ID, sets the document's version number
    LegalText,           // RECHTS_INFO, kept for FF_RECHTS_INFO
    CalibrationLegend,   // EICH_LEGENDE, kept for FF_EICH_LEGENDE
    VolumeAddend,        // FM_VOL_OR, added to the volume sum of the protocol
};

// Column of the WZXFILE row a value is copied to (text copies and numeric copies).
enum class RowCopy : std::uint8_t {
    None,
    Fuhrnummer,     // FUHR_ID -> FF_FUHRNUMMER (also the duplicate check's truckload number)
    Saegewerk,      // KU_NAME -> FF_SAEGEWERK
    Ubernahme,      // KU_UW_NAME -> FF_UBERNAHME
    Fraechter,      // FR_NAME -> FF_FRAECHTER
    Lieferant,      // LI_NAME -> FF_LIEFERANT
    SummeAnzahl,    // SUM_STAEMME -> FF_SUMMEANZAHL (number)
    SummeLaenge,    // SUM_LAENGEN_GST -> FF_SUMMELAENGE (number)
    SummeFm,        // SUM_VERR_VOL -> FF_SUMMEFM (number; also compared with the volume sum)
    SummeDia,       // MEDIA -> FF_SUMMEDIA (number)
};

struct FieldRule
{
    const char *name;           // element name, upper case, case-sensitive
    bool mandatory;
    FieldType type;
    std::int32_t length;        // maximum length, or the exact length of dates and times
    std::int32_t fromVersion;   // first version number that knows the field; 0 = every version
    FieldCheck check = FieldCheck::None;
    FieldUse use = FieldUse::None;
    RowCopy copy = RowCopy::None;
};

using FieldTable = std::span<const FieldRule>;

// The element groups of a document, in the order they nest.
enum class NodeKind : int { DN, DS, K, KA, KKU, KLI, KFR, VPRO, ESTPRO, SUPRO, VDETAIL, VGES };

// Enumeration for the format reference and the tests.
std::span<const NodeKind> allNodeKinds();
const char *nodeName(NodeKind kind);
// The element that must contain the node; DN is contained by the document (returns DN itself).
NodeKind parentNode(NodeKind kind);
bool nodeUsedBy(NodeKind kind, FormatFamily family);
QString familyName(FormatFamily family);   // "WZXDAT-SAEGE", "WZXDAT-IND", ""

// The ordered field rules of a node kind for a family; empty for DS, K and VPRO and for nodes the
// family does not use. The DN table carries DATEINAME with length 0: see DateinameLength.
FieldTable FieldTableFor(NodeKind kind, FormatFamily family);
// The DN table split as the import reads it: DATEINAME alone (with the family's length), then the rest.
FieldTable DateinameTable(FormatFamily family);
FieldTable DocumentTailTable();   // VERSION_ID, RECHTS_INFO
int DateinameLength(FormatFamily family);   // 32 sawmill, 34 industrial wood

// A short German description of a rule's check and use, for the format reference ("" when none).
QString describeFieldRule(const FieldRule &rule);
QString fieldTypeName(FieldType type);   // "Text", "Datum", "Zeit", "Ganzzahl", "Zahl"

// The first ESTPRO (sawmill) or VDETAIL (industrial wood) in document order decides the family.
FormatFamily DetectFamily(const pugi::xml_node &document);

// The version number (major * 100 + minor) from the text of VERSION_ID: its last four characters
// without their first "." read as an integer; 100 when that is no integer.
int ReadVersionNumber(const QString &versionText);

} // namespace wzx
