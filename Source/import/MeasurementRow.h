// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flat per-log (XMLVERMESSSAGE) and per-position (XMLVERMESSIND) rows: one column per field of the
// detail table, named by a prefix and the field name, typed as the schema types it.
#include "import/FieldTables.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wzx {

enum class ColumnType { Text, Short, Long, Double };

struct MeasurementTable
{
    const char *table;        // "XMLVERMESSSAGE"
    const char *prefix;       // "XVS_"
    const char *idColumn;     // "XVS_ID"
    const char *ownerColumn;  // "XVS_FF_ID"
    FieldTable fields;        // the detail table: the columns in order
    std::vector<ColumnType> types;
};

// The table of the family's detail records.
const MeasurementTable &measurementTableFor(FormatFamily family);

using ColumnValue = std::variant<std::monostate, long long, double, std::string>;

// One detail record being read: a column per field, empty until a value fills it.
struct MeasurementRow
{
    const MeasurementTable *table = nullptr;
    std::vector<ColumnValue> columns;

    void start(const MeasurementTable &t)
    {
        table = &t;
        columns.assign(t.fields.size(), std::monostate{});
    }
    // Puts the trimmed value into the column of field index; a value the column cannot take leaves
    // it empty (the value row carries any error).
    // number: the value already read as a decimal number, when it is one (saves reading it again).
    void FillMeasurementColumn(std::size_t fieldIndex, std::string_view trimmed,
                               const std::optional<double> &number = std::nullopt);
};

} // namespace wzx
