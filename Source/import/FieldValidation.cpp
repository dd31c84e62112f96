// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FieldValidation.h"

#include "data/MainDataModule.h"
#include "import/MeasurementRow.h"

#include <cmath>

namespace wzx {

// Converts with an explicit size, so a view that is not null-terminated, such as a trimmed slice
// of a longer text, converts only its own characters.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies each of the data module's five code lists into a hash set; duplicate codes collapse into
// one entry, and entries are stored as the lists give them, while inList lower-cases only the
// value it looks up.
CodeLists CodeLists::from(const TMainDataModule &dm)
{
    auto toSet = [](const QStringList &list) {
        std::unordered_set<std::string> set;
        for (const QString &code : list)
            set.insert(code.toStdString());
        return set;
    };
    CodeLists lists;
    lists.country = toSet(dm.CountryCodeList);
    lists.species = toSet(dm.SpeciesCodeList);
    lists.quality = toSet(dm.QualityCodeList);
    lists.taper = toSet(dm.TaperCodeList);
    lists.downgradeDim = toSet(dm.DowngradeDimCodeList);
    return lists;
}

namespace {
QString fieldName(const FieldRule &rule) { return QString::fromLatin1(rule.name); }
} // namespace

// Overwrites row.error, so a value that fails two steps (a type error, then a code list error)
// keeps the later text, while nodeDataError, once true, stays true for the node.
void FieldValidation::RecordError(ValueRow &row, bool &nodeDataError, int number, const QStringList &arguments)
{
    row.error = errorText(number, arguments);
    nodeDataError = true;
}

void FieldValidation::CheckValue(const FieldRule &rule, std::string_view v, ValueRow &row, bool &nodeDataError,
                                 MeasurementRow *measurement, std::size_t fieldIndex)
{
    // 1. Markers are statements of the sender: counted, never checked.
    if (const Marker marker = markerOf(v); marker != Marker::None) {
        // Markers are counted by kind and by whether the rule is mandatory; the early return skips
        // the version, every check, the kept texts and the measurement column.
        if (marker == Marker::NV)
            ++(rule.mandatory ? counters.pflichtNV : counters.wahlNV);
        else
            ++(rule.mandatory ? counters.pflichtKA : counters.wahlKA);
        return;
    }
    // 2. The version holds from here on, whatever the checks say about the value.
    if (rule.use == FieldUse::Version)
        version = ReadVersionNumber(fromUtf8(v));
    // 3. and 4.
    typeCheck(rule, v, row, nodeDataError);
    // Runs even after typeCheck recorded an error; the type check's counter stays raised, but its
    // text is replaced when furtherCheck records one too.
    furtherCheck(rule, v, row, nodeDataError);
    // 5.
    if (rule.use == FieldUse::LegalText)
        legalText.assign(v);
    else if (rule.use == FieldUse::CalibrationLegend)
        calibrationLegend.assign(v);
    // 6.
    if (measurement)
        measurement->FillMeasurementColumn(fieldIndex, v, row.valueFloat);
}

void FieldValidation::typeCheck(const FieldRule &rule, std::string_view v, ValueRow &row, bool &nodeDataError)
{
    if (v.empty()) {
        RecordError(row, nodeDataError, ErrEmpty, {fieldName(rule)});
        ++counters.leer;
        return;   // an empty value passes every further step of the type check
    }
    const int length = characterCount(v);
    switch (rule.type) {
    case FieldType::Text:
        // Text only has a maximum: with rule.length 30 a 31-character value fails and a
        // 30-character one passes.
        if (length > rule.length) {
            RecordError(row, nodeDataError, ErrTooLong, {fieldName(rule)});
            ++counters.grosse;
        }
        break;
    case FieldType::Date:
    case FieldType::Time: {
        // The length comes first: a 7-character date raises grosse with ErrWrongLength and is not
        // looked at further; only a value of exactly rule.length characters reaches isValidDate or
        // isValidTime.
        if (length != rule.length) {
            RecordError(row, nodeDataError, ErrWrongLength, {fieldName(rule), QString::number(rule.length)});
            ++counters.grosse;
            break;
        }
        const bool date = rule.type == FieldType::Date;
        if (!(date ? isValidDate(v) : isValidTime(v))) {
            RecordError(row, nodeDataError, date ? ErrNoDate : ErrNoTime, {fieldName(rule), fromUtf8(v)});
            ++(date ? counters.datum : counters.zeit);
        }
        break;
    }
    case FieldType::WholeNumber:
        // A value that is too long is not also tested as an integer, so it raises grosse alone.
        if (length > rule.length) {
            RecordError(row, nodeDataError, ErrTooLong, {fieldName(rule)});
            ++counters.grosse;
        } else if (!readInteger(v)) {
            RecordError(row, nodeDataError, ErrNoInteger, {fieldName(rule), fromUtf8(v)});
            ++counters.integer;
        }
        break;
    case FieldType::Number: {
        if (length > rule.length) {
            RecordError(row, nodeDataError, ErrTooLong, {fieldName(rule)});
            ++counters.grosse;
            break;
        }
        // The import has read the value as a number already (ND_VALUE_FLOAT); the same reading.
        const std::optional<double> number = row.valueFloat ? row.valueFloat : readNumberValue(v);
        if (!number) {
            RecordError(row, nodeDataError, ErrNoNumber, {fieldName(rule), fromUtf8(withDecimalPoint(v))});
            ++counters.floating;
            break;
        }
        // FM_VOL_OR values add up in volumeSum, which protocolLoop sets to 0 for each VPRO. A
        // marker, a too long or an unreadable value adds nothing. Example: addends 1.2345 and 2.0
        // give 3.2345; a SUM_VERR_VOL of 3.2346 passes, 3.2347 raises ErrVolumeSum.
        if (rule.use == FieldUse::VolumeAddend) {
            volumeSum += *number;
        } else if (rule.copy == RowCopy::SummeFm) {
            // A difference of exactly 0.0001 passes; the small margin keeps binary rounding of the
            // summed decimals from deciding that.
            if (std::fabs(*number - volumeSum) > 0.0001 + 1e-9) {
                RecordError(row, nodeDataError, ErrVolumeSum, {fromUtf8(withDecimalPoint(v))});
                ++counters.summe;
            }
        }
        break;
    }
    }
}

namespace {
bool inList(const std::unordered_set<std::string> &list, std::string_view v)
{
    // A match depends on the sets holding lower-case entries, since only the looked-up value is
    // lower-cased.
    return list.count(lowerCased(v)) > 0;
}
bool isWildcardCode(std::string_view v)
{
    // An X or x followed by at most three more characters: "X12" and "x" pass, "X1234" does not.
    return !v.empty() && (v[0] == 'X' || v[0] == 'x') && characterCount(v) <= 4;
}
} // namespace

void FieldValidation::furtherCheck(const FieldRule &rule, std::string_view v, ValueRow &row, bool &nodeDataError)
{
    if (rule.check == FieldCheck::None)
        return;
    // For an optional field an empty value is still looked up in the code lists.
    const bool skip = rule.mandatory && v.empty();   // the empty check has reported it already
    switch (rule.check) {
    case FieldCheck::None: break;
    case FieldCheck::CountryCode:
        if (!skip && !inList(m_codes.country, v))
            RecordError(row, nodeDataError, ErrCountryCode, {fieldName(rule)});
        break;
    case FieldCheck::SpeciesCode:
        if (!skip && !inList(m_codes.species, v) && !isWildcardCode(v))
            RecordError(row, nodeDataError, ErrSpeciesCode, {fieldName(rule)});
        break;
    case FieldCheck::QualityCode:
        if (!skip && !inList(m_codes.quality, v) && !isWildcardCode(v))
            RecordError(row, nodeDataError, ErrQualityCode, {fieldName(rule)});
        break;
    case FieldCheck::TaperCode:
        if (!skip && !inList(m_codes.taper, v))
            RecordError(row, nodeDataError, ErrDowngradeCode, {fieldName(rule)});
        break;
    case FieldCheck::DowngradeDimCode:
        if (!skip && !inList(m_codes.downgradeDim, v))
            RecordError(row, nodeDataError, ErrDowngradeCode, {fieldName(rule)});
        break;
    // MeasuringPoint and Splinter do not use skip, so an empty value fails here as well as in the
    // empty check; "H" is compared case-sensitively, and anything else must read as an integer.
    case FieldCheck::MeasuringPoint:
        if (v != "H" && !readInteger(v))
            RecordError(row, nodeDataError, ErrMeasuringPoint, {fieldName(rule)});
        break;
    case FieldCheck::Splinter:
        // Exact, case-sensitive comparison: "sp" or "00" fails.
        if (v != "SP" && v != "0")
            RecordError(row, nodeDataError, ErrSplinter, {fieldName(rule)});
        break;
    }
}

void FieldValidation::CheckFileName(const QString &result, const QString &fileName, ValueRow &row,
                                    bool &nodeDataError)
{
    // Both sides are lower-cased, so "ABC.XML" matches "abc.xml"; an empty result, left when
    // DATEINAME was missing or a marker, fails against any nonempty file name.
    if (result.toLower() != fileName.toLower())
        RecordError(row, nodeDataError, ErrFileName, {QString()});
}

} // namespace wzx
