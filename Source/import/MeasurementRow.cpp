// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/MeasurementRow.h"

#include "import/ValueText.h"

#include <cstring>

namespace wzx {

namespace {

// Pairs a field name of the detail table with the integer column type it gets instead of the
// default.
struct ColumnTypeOf
{
    const char *field;
    ColumnType type;
};

// Whole-number columns of the schema; the 16-bit ones are SHORT. Text columns are the text fields;
// every other number field has a DOUBLE column.
constexpr ColumnTypeOf kIntegerColumns[] = {
    {"STK_ID", ColumnType::Long},         {"LAENGE_GEM_VK", ColumnType::Short},
    {"LAENGE_GEM_NK", ColumnType::Short}, {"LAENGE_GES", ColumnType::Short},
    {"ABSCH_LAENGE", ColumnType::Long},   {"PFEILH_WERT", ColumnType::Long},
    {"KRUEMM_WERT", ColumnType::Long},
};

// Gives one type per field, in the fields' order, so types[i] belongs to fields[i]. Text fields
// get Text and all others Double. Then the industrial table turns only POS_ID into Long, while the
// sawmill table takes the type listed in kIntegerColumns for each field name found there.
std::vector<ColumnType> typesOf(FieldTable fields, bool industrial)
{
    std::vector<ColumnType> types;
    for (const FieldRule &rule : fields) {
        ColumnType type = rule.type == FieldType::Text ? ColumnType::Text : ColumnType::Double;
        if (industrial) {
            if (std::strcmp(rule.name, "POS_ID") == 0)
                type = ColumnType::Long;
        } else {
            for (const ColumnTypeOf &c : kIntegerColumns) {
                if (std::strcmp(rule.name, c.field) == 0)
                    type = c.type;
            }
        }
        types.push_back(type);
    }
    return types;
}

} // namespace

const MeasurementTable &measurementTableFor(FormatFamily family)
{
    // Both tables are built once, on the first call, as function-local statics. Any family other
    // than IndustrialWood gets the sawmill table.
    static const MeasurementTable saege{"XMLVERMESSSAGE", "XVS_", "XVS_ID", "XVS_FF_ID",
                                        FieldTableFor(NodeKind::ESTPRO, FormatFamily::Sawmill),
                                        typesOf(FieldTableFor(NodeKind::ESTPRO, FormatFamily::Sawmill), false)};
    static const MeasurementTable ind{"XMLVERMESSIND", "XVI_", "XVI_ID", "XVI_FF_ID",
                                      FieldTableFor(NodeKind::VDETAIL, FormatFamily::IndustrialWood),
                                      typesOf(FieldTableFor(NodeKind::VDETAIL, FormatFamily::IndustrialWood), true)};
    return family == FormatFamily::IndustrialWood ? ind : saege;
}

void MeasurementRow::FillMeasurementColumn(std::size_t fieldIndex, std::string_view trimmed,
                                           const std::optional<double> &known)
{
    // A row not yet started, or an index past its columns, is ignored.
    if (!table || fieldIndex >= columns.size())
        return;
    ColumnValue &column = columns[fieldIndex];
    // The column is cleared first, so a value it cannot take also removes what an earlier fill put
    // there.
    column = std::monostate{};
    switch (table->types[fieldIndex]) {
    case ColumnType::Text:
        if (!trimmed.empty())
            column = std::string(trimmed);
        break;
    case ColumnType::Double:
        // A number passed in is used without reading the text again. Text that reads as no number
        // leaves the column empty.
        if (const auto number = known ? known : readNumberValue(trimmed))
            column = *number;
        break;
    case ColumnType::Short:
        // Short columns take only -32768..32767, so "40000" reads as an integer but leaves the
        // column empty. The value is stored as long long, as for Long columns.
        if (const auto number = readInteger(trimmed); number && *number >= -32768 && *number <= 32767)
            column = *number;
        break;
    case ColumnType::Long:
        if (const auto number = readInteger(trimmed))
            column = *number;
        break;
    }
}

} // namespace wzx
