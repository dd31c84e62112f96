// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FieldTables.h"

#include <QStringList>
#include <pugixml.hpp>
#include <array>
#include <cstring>

namespace wzx {

namespace {

// One-letter aliases keep each rule on one line. Each row gives the element name, Y or N, the
// type, the length, a fifth number (101 for EH_VOL and the sawmill KU_LFSCHNR, 0 elsewhere), then
// a check, a use and a row copy. Rows that stop early leave the remaining members at FieldRule's
// defaults.
constexpr bool Y = true;
constexpr bool N = false;
constexpr FieldType TXT = FieldType::Text;
constexpr FieldType DAT = FieldType::Date;
constexpr FieldType TIM = FieldType::Time;
constexpr FieldType NUM = FieldType::Number;

using C = FieldCheck;
using U = FieldUse;
using R = RowCopy;

// DATEINAME has no length of its own: it depends on the family (DateinameLength).
constexpr FieldRule kDN[] = {
    {"DATEINAME", Y, TXT, 0, 0, C::None, U::FileName},
    {"VERSION_ID", Y, TXT, 30, 0, C::None, U::Version},
    {"RECHTS_INFO", Y, TXT, 500, 0, C::None, U::LegalText},
};
// These per-family DATEINAME rows have lengths 32 and 34, which must agree with DateinameLength
// and with the text in describeFieldRule.
constexpr FieldRule kDateinameSaege[] = {{"DATEINAME", Y, TXT, 32, 0, C::None, U::FileName}};
constexpr FieldRule kDateinameInd[] = {{"DATEINAME", Y, TXT, 34, 0, C::None, U::FileName}};

// Differs from kKAInd: this table has MESS_TIME, EICH_ID, EICH_LEGENDE and the EH_ fields, while
// kKAInd has MESS_TIME_IN, MESS_TIME_OUT and UEBERNAHMETYP instead.
constexpr FieldRule kKASaege[] = {
    {"KU_UID", Y, TXT, 20, 0},
    {"UA_ID", Y, TXT, 10, 0},
    {"FUHR_ID", Y, TXT, 20, 0, C::None, U::None, R::Fuhrnummer},
    {"MESS_DAT", Y, DAT, 8, 0},
    {"MESS_TIME", N, TIM, 6, 0},
    {"EICH_ID", Y, TXT, 200, 0},
    {"EICH_LEGENDE", Y, TXT, 2000, 0, C::None, U::CalibrationLegend},
    {"FUHR_INFO", N, TXT, 250, 0},
    {"KU_UEBRNR_ID", N, TXT, 20, 0},
    {"LIEF_DAT", Y, DAT, 8, 0},
    {"LIEF_TIME", N, TIM, 6, 0},
    {"EH_VOL", Y, TXT, 4, 101},
    {"EH_LAENGE", N, TXT, 2, 0},
    {"EH_D", N, TXT, 2, 0},
    {"EH_ABHOLZ", N, TXT, 4, 0},
    {"EH_PFEILH", N, TXT, 2, 0},
    {"EH_KRUEMM", N, TXT, 1, 0},
};

constexpr FieldRule kKAInd[] = {
    {"KU_UID", Y, TXT, 20, 0},
    {"UA_ID", Y, TXT, 10, 0},
    {"FUHR_ID", Y, TXT, 20, 0, C::None, U::None, R::Fuhrnummer},
    {"MESS_DAT", Y, DAT, 8, 0},
    {"MESS_TIME_IN", N, TIM, 6, 0},
    {"MESS_TIME_OUT", N, TIM, 6, 0},
    {"FUHR_INFO", N, TXT, 250, 0},
    {"KU_UEBRNR_ID", N, TXT, 20, 0},
    {"LIEF_DAT", Y, DAT, 8, 0},
    {"LIEF_TIME", N, TIM, 6, 0},
    {"UEBERNAHMETYP", Y, TXT, 20, 0},
};

// The two KKU tables hold the same fields and differ only in the fifth value of KU_LFSCHNR.
constexpr FieldRule kKKUSaege[] = {
    {"KU_NAME", Y, TXT, 120, 0, C::None, U::None, R::Saegewerk},
    {"KU_LFSCHNR", Y, TXT, 200, 101},
    {"KU_LAND", N, TXT, 3, 0, C::CountryCode},
    {"KU_PLZ", N, TXT, 7, 0},
    {"KU_ORT", N, TXT, 30, 0},
    {"KU_STRASSE", N, TXT, 30, 0},
    {"KU_UW_NAME", Y, TXT, 30, 0, C::None, U::None, R::Ubernahme},
    {"KU_BLZ", N, TXT, 30, 0},
    {"KU_KTNR", N, TXT, 30, 0},
    {"KU_FAX", N, TXT, 30, 0},
    {"KU_TEL", N, TXT, 30, 0},
    {"KU_MOBIL", N, TXT, 100, 0},
    {"KU_MAIL", N, TXT, 100, 0},
    {"KU_WEB", N, TXT, 100, 0},
};

constexpr FieldRule kKKUInd[] = {
    {"KU_NAME", Y, TXT, 120, 0, C::None, U::None, R::Saegewerk},
    {"KU_LFSCHNR", Y, TXT, 200, 0},
    {"KU_LAND", N, TXT, 3, 0, C::CountryCode},
    {"KU_PLZ", N, TXT, 7, 0},
    {"KU_ORT", N, TXT, 30, 0},
    {"KU_STRASSE", N, TXT, 30, 0},
    {"KU_UW_NAME", Y, TXT, 30, 0, C::None, U::None, R::Ubernahme},
    {"KU_BLZ", N, TXT, 30, 0},
    {"KU_KTNR", N, TXT, 30, 0},
    {"KU_FAX", N, TXT, 30, 0},
    {"KU_TEL", N, TXT, 30, 0},
    {"KU_MOBIL", N, TXT, 100, 0},
    {"KU_MAIL", N, TXT, 100, 0},
    {"KU_WEB", N, TXT, 100, 0},
};

// One KLI table serves both families.
constexpr FieldRule kKLI[] = {
    {"LI_ID", Y, TXT, 20, 0},
    {"LI_UID", Y, TXT, 20, 0},
    {"LI_NAME", Y, TXT, 120, 0, C::None, U::None, R::Lieferant},
    {"LI_LFSCHNR", Y, TXT, 200, 0},
    {"LI_GDNR", N, TXT, 200, 0},
    {"LI_REVIER", Y, TXT, 50, 0},
    {"LI_ABTEILUNG", Y, TXT, 50, 0},
    {"LI_HERKUNFT", Y, TXT, 200, 0},
    {"LI_INFO", N, TXT, 200, 0},
    {"LI_V_NR", N, TXT, 50, 0},
    {"LI_LAND", N, TXT, 3, 0, C::CountryCode},
    {"LI_PLZ", N, TXT, 7, 0},
    {"LI_STRASSE", N, TXT, 30, 0},
    {"LI_ORT", N, TXT, 30, 0},
    {"LI_BLZ", N, TXT, 30, 0},
    {"LI_KTNR", N, TXT, 30, 0},
    {"LI_FAX", N, TXT, 30, 0},
    {"LI_TEL", N, TXT, 30, 0},
    {"LI_MOBIL", N, TXT, 100, 0},
    {"LI_MAIL", N, TXT, 100, 0},
    {"LI_WEB", N, TXT, 100, 0},
    {"LISU_NAME", N, TXT, 120, 0},
    {"LISU_LAND", N, TXT, 3, 0},
    {"LISU_PLZ", N, TXT, 7, 0},
    {"LISU_STRASSE", N, TXT, 30, 0},
    {"LISU_ORT", N, TXT, 30, 0},
    {"LISU_KNR", N, TXT, 30, 0},
    {"LISU_UID", N, TXT, 20, 0},
};

constexpr FieldRule kKFRSaege[] = {
    {"FR_NAME", Y, TXT, 120, 0, C::None, U::None, R::Fraechter},
    {"FR_LAND", N, TXT, 3, 0, C::CountryCode},
    {"FR_ID", Y, TXT, 20, 0},
    {"FR_PLZ", N, TXT, 7, 0},
    {"FR_STRASSE", N, TXT, 30, 0},
    {"FR_ORT", N, TXT, 30, 0},
    {"FR_BLZ", N, TXT, 30, 0},
    {"FR_KTNR", N, TXT, 30, 0},
    {"FR_TM", N, TXT, 30, 0},
    {"FR_TMNR", Y, TXT, 40, 0},
    {"FR_TMNR_HA", N, TXT, 40, 0},
    {"FR_FAX", N, TXT, 25, 0},
    {"FR_TEL", N, TXT, 25, 0},
    {"FR_MOBIL", N, TXT, 100, 0},
    {"FR_MAIL", N, TXT, 100, 0},
    {"FR_WEB", N, TXT, 100, 0},
};

// Same as kKFRSaege, plus FR_UID after FR_ID.
constexpr FieldRule kKFRInd[] = {
    {"FR_NAME", Y, TXT, 120, 0, C::None, U::None, R::Fraechter},
    {"FR_LAND", N, TXT, 3, 0, C::CountryCode},
    {"FR_ID", Y, TXT, 20, 0},
    {"FR_UID", N, TXT, 20, 0},
    {"FR_PLZ", N, TXT, 7, 0},
    {"FR_STRASSE", N, TXT, 30, 0},
    {"FR_ORT", N, TXT, 30, 0},
    {"FR_BLZ", N, TXT, 30, 0},
    {"FR_KTNR", N, TXT, 30, 0},
    {"FR_TM", N, TXT, 30, 0},
    {"FR_TMNR", Y, TXT, 40, 0},
    {"FR_TMNR_HA", N, TXT, 40, 0},
    {"FR_FAX", N, TXT, 25, 0},
    {"FR_TEL", N, TXT, 25, 0},
    {"FR_MOBIL", N, TXT, 100, 0},
    {"FR_MAIL", N, TXT, 100, 0},
    {"FR_WEB", N, TXT, 100, 0},
};

// Used only by the sawmill family. FM_VOL_OR is the one field whose value is added to the log's
// volume sum, and SUM_VERR_VOL in kSUPRO is compared with that sum.
constexpr FieldRule kESTPRO[] = {
    {"STK_ID", Y, NUM, 10, 0},
    {"MESSSTELLE_ID", Y, TXT, 5, 0, C::MeasuringPoint},
    {"HA_ID", Y, TXT, 5, 0, C::SpeciesCode},
    {"HA_EAN_CODE", N, TXT, 13, 0},
    {"Q_EINGABE_ID", N, TXT, 10, 0, C::QualityCode},
    {"Q_REG_ID", Y, TXT, 10, 0, C::QualityCode},
    {"Q_FAKT_ID", Y, TXT, 10, 0, C::QualityCode},
    {"LAENGE_GEM_VK", Y, NUM, 5, 0},
    {"LAENGE_GEM_NK", Y, NUM, 5, 0},
    {"LAENGE_GES", Y, NUM, 5, 0},
    {"MD_X", N, NUM, 5, 0},
    {"MD_Y", N, NUM, 5, 0},
    {"MD_GER", Y, NUM, 5, 0},
    {"MD_GER_OR_VOL", Y, NUM, 5, 0},
    {"ZD_X", N, NUM, 5, 0},
    {"ZD_Y", N, NUM, 5, 0},
    {"ZD_GER", Y, NUM, 5, 0},
    {"ZD_GER_OR", Y, NUM, 5, 0},
    {"RI_VER_KZ", Y, TXT, 10, 0},
    {"RI_AZ_MD", N, NUM, 5, 0},
    {"RI_AZ_ZD", N, NUM, 5, 0},
    {"FM_VOL_OR", Y, NUM, 5, 0, C::None, U::VolumeAddend},
    {"ABSCH_LAENGE", Y, NUM, 5, 0},
    {"ABSCH_MD", Y, NUM, 5, 0},
    {"ABSCH_ZD", Y, NUM, 5, 0},
    {"ABHOLZ_WERT", Y, NUM, 5, 0},
    {"PFEILH_WERT", N, NUM, 5, 0},
    {"KRUEMM_WERT", Y, NUM, 5, 0},
    {"ABWERT_KZ_ABHOLZ", Y, TXT, 5, 0, C::TaperCode},
    {"ABWERT_KZ_KRUEMM_E", Y, TXT, 5, 0, C::TaperCode},
    {"ABWERT_KZ_DIM", Y, TXT, 5, 0, C::DowngradeDimCode},
    {"ABWERT_KZ_SPLITTER", Y, TXT, 5, 0, C::Splinter},
};

// Every SUPRO field except SUM_IRRLAEUFER is copied to a truckload column.
constexpr FieldRule kSUPRO[] = {
    {"SUM_STAEMME", Y, NUM, 10, 0, C::None, U::None, R::SummeAnzahl},
    {"SUM_LAENGEN_GST", Y, NUM, 10, 0, C::None, U::None, R::SummeLaenge},
    {"SUM_VERR_VOL", Y, NUM, 10, 0, C::None, U::None, R::SummeFm},
    {"MEDIA", Y, NUM, 10, 0, C::None, U::None, R::SummeDia},
    {"SUM_IRRLAEUFER", Y, NUM, 10, 0},
};

// VDETAIL and VGES take the place of ESTPRO and SUPRO in the industrial-wood family, as nodeUsedBy
// decides.
constexpr FieldRule kVDETAIL[] = {
    {"POS_ID", Y, NUM, 2, 0},
    {"HA_ID", Y, TXT, 5, 0, C::SpeciesCode},
    {"HA_EAN_CODE", N, TXT, 13, 0},
    {"Q_REG_ID", Y, TXT, 10, 0, C::QualityCode},
    {"Q_FAKT_ID", Y, TXT, 10, 0, C::QualityCode},
    {"FRAKT_ID", Y, TXT, 10, 0},
    {"AUFTLG_POS_PROZ", N, NUM, 3, 0},
    {"POS_MENGE", Y, NUM, 10, 0},
    {"EH_POS_MENGE", Y, TXT, 10, 0},
    {"POS_VERR_MENGE", Y, NUM, 10, 0},
    {"EH_POS_VERR_MENGE", Y, TXT, 6, 0},
};

constexpr FieldRule kVGES[] = {
    {"HOLZ_SORTIMENT", Y, TXT, 3, 0},
    {"EH_GEWICHT", Y, TXT, 2, 0},
    {"FUHR_BRUTTO", N, NUM, 6, 0},
    {"FUHR_TARA", N, NUM, 6, 0},
    {"FUHR_NETTO", N, NUM, 6, 0},
    {"GEWICHT_EINGABE_BRUTTO", Y, TXT, 2, 0},
    {"GEWICHT_EINGABE_TARA", Y, TXT, 2, 0},
    {"RINDENANTEIL_IRE", N, NUM, 2, 0},
    {"QUALITAETSWERT", N, NUM, 5, 0},
    {"TG_PROZENT", Y, NUM, 5, 0},
    {"WG_PROZENT", N, NUM, 5, 0},
    {"EH_GES_MENGE", N, TXT, 6, 0},
    {"GES_MENGE", N, NUM, 10, 0},
    {"EH_GES_VERR_MENGE", N, TXT, 6, 0},
    {"GES_VERR_MENGE", N, NUM, 10, 0},
};

// Counts every row of the shared and per-family tables, but not the two DATEINAME tables; adding
// or dropping a row without changing 183 stops the build.
static_assert(std::size(kDN) + std::size(kKASaege) + std::size(kKAInd) + std::size(kKKUSaege)
                      + std::size(kKKUInd) + std::size(kKLI) + std::size(kKFRSaege) + std::size(kKFRInd)
                      + std::size(kSUPRO) + std::size(kESTPRO) + std::size(kVDETAIL) + std::size(kVGES)
                  == 183,
              "the format has 183 field rules");

// Lists the twelve kinds with each one after its parent in the tree parentNode describes; the
// array has static storage, so the span that allNodeKinds returns stays valid.
constexpr std::array kAllKinds = {NodeKind::DN,   NodeKind::DS,     NodeKind::K,     NodeKind::KA,
                                  NodeKind::KKU,  NodeKind::KLI,    NodeKind::KFR,   NodeKind::VPRO,
                                  NodeKind::ESTPRO, NodeKind::SUPRO, NodeKind::VDETAIL, NodeKind::VGES};

} // namespace

std::span<const NodeKind> allNodeKinds() { return kAllKinds; }

const char *nodeName(NodeKind kind)
{
    switch (kind) {
    case NodeKind::DN: return "DN";
    case NodeKind::DS: return "DS";
    case NodeKind::K: return "K";
    case NodeKind::KA: return "KA";
    case NodeKind::KKU: return "KKU";
    case NodeKind::KLI: return "KLI";
    case NodeKind::KFR: return "KFR";
    case NodeKind::VPRO: return "VPRO";
    case NodeKind::ESTPRO: return "ESTPRO";
    case NodeKind::SUPRO: return "SUPRO";
    case NodeKind::VDETAIL: return "VDETAIL";
    case NodeKind::VGES: return "VGES";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

NodeKind parentNode(NodeKind kind)
{
    // DN is the root and its own parent, DS hangs under DN, K and VPRO under DS, KA, KKU, KLI and
    // KFR under K, and ESTPRO, SUPRO, VDETAIL and VGES under VPRO.
    switch (kind) {
    case NodeKind::DN: return NodeKind::DN;
    case NodeKind::DS: return NodeKind::DN;
    case NodeKind::K:
    case NodeKind::VPRO: return NodeKind::DS;
    case NodeKind::KA:
    case NodeKind::KKU:
    case NodeKind::KLI:
    case NodeKind::KFR: return NodeKind::K;
    case NodeKind::ESTPRO:
    case NodeKind::SUPRO:
    case NodeKind::VDETAIL:
    case NodeKind::VGES: return NodeKind::VPRO;
    }
    return NodeKind::DN;
}

bool nodeUsedBy(NodeKind kind, FormatFamily family)
{
    // An undecided family uses no node; ESTPRO and SUPRO belong to the sawmill family, VDETAIL and
    // VGES to industrial wood, and every other kind to both.
    switch (kind) {
    case NodeKind::ESTPRO:
    case NodeKind::SUPRO: return family == FormatFamily::Sawmill;
    case NodeKind::VDETAIL:
    case NodeKind::VGES: return family == FormatFamily::IndustrialWood;
    default: return family != FormatFamily::Undecided;
    }
}

QString familyName(FormatFamily family)
{
    switch (family) {
    case FormatFamily::Sawmill: return QStringLiteral("WZXDAT-SAEGE");
    case FormatFamily::IndustrialWood: return QStringLiteral("WZXDAT-IND");
    case FormatFamily::Undecided: break;
    }
    // An undecided family has no name and gives an empty string.
    return QString();
}

FieldTable FieldTableFor(NodeKind kind, FormatFamily family)
{
    // An unused kind, or any kind while the family is undecided, has no fields; past this point
    // saege being false always means industrial wood.
    if (!nodeUsedBy(kind, family))
        return {};
    const bool saege = family == FormatFamily::Sawmill;
    switch (kind) {
    // The generic DN table has DATEINAME at length 0; DateinameTable gives the family's DATEINAME
    // row and DocumentTailTable the rest of the table.
    case NodeKind::DN: return kDN;
    case NodeKind::KA: return saege ? FieldTable(kKASaege) : FieldTable(kKAInd);
    case NodeKind::KKU: return saege ? FieldTable(kKKUSaege) : FieldTable(kKKUInd);
    case NodeKind::KLI: return kKLI;
    case NodeKind::KFR: return saege ? FieldTable(kKFRSaege) : FieldTable(kKFRInd);
    case NodeKind::ESTPRO: return kESTPRO;
    case NodeKind::SUPRO: return kSUPRO;
    case NodeKind::VDETAIL: return kVDETAIL;
    case NodeKind::VGES: return kVGES;
    // DS, K and VPRO only group other elements and have no fields of their own.
    case NodeKind::DS:
    case NodeKind::K:
    case NodeKind::VPRO: break;
    }
    return {};
}

FieldTable DateinameTable(FormatFamily family)
{
    // Every family except industrial wood, undecided included, gets the 32-character sawmill row,
    // the same split DateinameLength makes.
    return family == FormatFamily::IndustrialWood ? FieldTable(kDateinameInd) : FieldTable(kDateinameSaege);
}

// Drops the first row of kDN, which is DATEINAME, leaving VERSION_ID and RECHTS_INFO; this depends
// on DATEINAME staying first.
FieldTable DocumentTailTable() { return FieldTable(kDN).subspan(1); }

// Must match the lengths in kDateinameSaege and kDateinameInd.
int DateinameLength(FormatFamily family) { return family == FormatFamily::IndustrialWood ? 34 : 32; }

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QStringLiteral("Text");
    case FieldType::Date: return QStringLiteral("Datum");
    case FieldType::Time: return QStringLiteral("Zeit");
    // No table in this file uses WholeNumber.
    case FieldType::WholeNumber: return QStringLiteral("Ganzzahl");
    case FieldType::Number: return QStringLiteral("Zahl");
    }
    return QString();
}

QString describeFieldRule(const FieldRule &rule)
{
    // Collects one phrase each from the check, the use and the row copy and joins them with "; ":
    // KU_LAND gives "Ländercode", SUM_VERR_VOL gives "Summe fm der Fuhre; mit der Volumensumme
    // verglichen", and a plain field gives an empty string.
    QStringList parts;
    switch (rule.check) {
    case FieldCheck::None: break;
    case FieldCheck::CountryCode: parts << QStringLiteral("Ländercode"); break;
    case FieldCheck::SpeciesCode: parts << QStringLiteral("Holzartcode"); break;
    case FieldCheck::QualityCode: parts << QStringLiteral("Qualitätscode"); break;
    case FieldCheck::TaperCode: parts << QStringLiteral("Abholzigkeitscode"); break;
    case FieldCheck::DowngradeDimCode: parts << QStringLiteral("Code der Abwertung nach Dimension"); break;
    case FieldCheck::MeasuringPoint: parts << QStringLiteral("\"H\" oder eine ganze Zahl"); break;
    case FieldCheck::Splinter: parts << QStringLiteral("\"SP\" oder \"0\""); break;
    }
    switch (rule.use) {
    case FieldUse::None: break;
    case FieldUse::FileName:
        // The lengths in this text repeat DateinameLength.
        parts << QStringLiteral("mit dem Dateinamen verglichen; Länge 32 (SAEGE) bzw. 34 (IND)");
        break;
    case FieldUse::Version: parts << QStringLiteral("bestimmt die Versionsnummer"); break;
    case FieldUse::LegalText: parts << QStringLiteral("als Rechtsinfo der Fuhre übernommen"); break;
    case FieldUse::CalibrationLegend: parts << QStringLiteral("als Eichlegende der Fuhre übernommen"); break;
    case FieldUse::VolumeAddend: parts << QStringLiteral("zur Volumensumme des Protokolls addiert"); break;
    }
    switch (rule.copy) {
    case RowCopy::None: break;
    case RowCopy::Fuhrnummer: parts << QStringLiteral("Fuhrnummer; Prüfung auf doppelte Fuhren"); break;
    case RowCopy::Saegewerk: parts << QStringLiteral("Sägewerk/Kunde der Fuhre"); break;
    case RowCopy::Ubernahme: parts << QStringLiteral("Übernahmestelle der Fuhre"); break;
    case RowCopy::Fraechter: parts << QStringLiteral("Frächter der Fuhre"); break;
    case RowCopy::Lieferant: parts << QStringLiteral("Lieferant der Fuhre"); break;
    case RowCopy::SummeAnzahl: parts << QStringLiteral("Summe Stück der Fuhre"); break;
    case RowCopy::SummeLaenge: parts << QStringLiteral("Summe Länge der Fuhre"); break;
    case RowCopy::SummeFm: parts << QStringLiteral("Summe fm der Fuhre; mit der Volumensumme verglichen"); break;
    case RowCopy::SummeDia: parts << QStringLiteral("Durchschnittsmedia der Fuhre"); break;
    }
    return parts.join(QStringLiteral("; "));
}

FormatFamily DetectFamily(const pugi::xml_node &document)
{
    // Depth first, in document order: the children of a node are examined in turn, each one's own
    // subtree before its next sibling.
    pugi::xml_node node = document.first_child();
    // Only ESTPRO and VDETAIL decide the family, and the first one met wins, so a document holding
    // both takes the family of whichever comes first; names are compared exactly, case included.
    while (node) {
        if (node.type() == pugi::node_element) {
            const char *name = node.name();
            if (std::strcmp(name, "ESTPRO") == 0)
                return FormatFamily::Sawmill;
            if (std::strcmp(name, "VDETAIL") == 0)
                return FormatFamily::IndustrialWood;
            // The walk descends only into elements; a leaf falls through to the sibling step
            // below.
            if (pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
        }
        // Climbs until a node with a next sibling is found; reaching the document node or running
        // out of parents ends the walk.
        while (node && !node.next_sibling() && node != document)
            node = node.parent();
        if (!node || node == document)
            break;
        node = node.next_sibling();
    }
    return FormatFamily::Undecided;
}

int ReadVersionNumber(const QString &versionText)
{
    // Only the last four characters count, and the first point among them is removed: "V 01.01"
    // leaves "1.01", then "101", which reads as 101.
    QString rest = versionText.right(4);
    const int point = rest.indexOf(QLatin1Char('.'));
    if (point >= 0)
        rest.remove(point, 1);
    // An optionally signed decimal integer, nothing else.
    int start = 0;
    if (!rest.isEmpty() && (rest[0] == QLatin1Char('-') || rest[0] == QLatin1Char('+')))
        start = 1;
    // Empty text, a lone sign or any non-digit gives 100; "+12" reads as 12 and "-5" as -5.
    if (start >= rest.size())
        return 100;
    for (int i = start; i < rest.size(); ++i) {
        if (rest[i] < QLatin1Char('0') || rest[i] > QLatin1Char('9'))
            return 100;
    }
    return rest.toInt();
}

} // namespace wzx
