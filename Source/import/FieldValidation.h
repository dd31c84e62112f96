// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks every imported value runs through: markers, the type check, the further check by field
// name, the volume sum, the file name; the error texts they record and the counters they raise.
#include "import/ErrorText.h"
#include "import/FieldTables.h"
#include "import/ValueText.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace wzx {

class TMainDataModule;
struct MeasurementRow;

// The twelve counters of a truckload row, in the order WriteCounters writes them (after FF_NODEERROR).
struct ErrorCounters
{
    int nichtVorhanden = 0;   // FF_NICHTVORHANDEN: error 3
    int leer = 0;             // FF_LEERERROR: error 5
    int grosse = 0;           // FF_GROSSEERROR: errors 6 and 7
    int integer = 0;          // FF_INTERROR: error 9
    int floating = 0;         // FF_FLOATERROR: error 10
    int datum = 0;            // FF_DATUMERROR: error 4
    int zeit = 0;             // FF_ZEITERROR: error 8
    int summe = 0;            // FF_SUMMEERROR: error 12
    int pflichtNV = 0;        // FF_PFLICHT_NV
    int pflichtKA = 0;        // FF_PFLICHT_KA
    int wahlNV = 0;           // FF_WAHL_NV
    int wahlKA = 0;           // FF_WAHL_KA
    bool operator==(const ErrorCounters &) const = default;
};

// The code lists of the data module, lower-cased, as sets for the lookups.
struct CodeLists
{
    std::unordered_set<std::string> country, species, quality, taper, downgradeDim;
    static CodeLists from(const TMainDataModule &dm);
};

// One NODEDATA row being computed before it is written.
struct ValueRow
{
    const char *name = nullptr;
    bool mandatory = false;
    bool hasValue = false;          // ND_VALUE is set (the element was present and not empty)
    std::string_view value;         // ND_VALUE, as read
    std::optional<double> valueFloat;
    QString error;                  // ND_ERROR; empty = null
};

class FieldValidation
{
public:
    FieldValidation(const QStringList &errorTemplates, const CodeLists &codes)
        : m_templates(errorTemplates), m_codes(codes)
    {}

    // Per-document state.
    void startDocument()
    {
        version = 100;
        legalText.clear();
        calibrationLegend.clear();
        counters = {};
    }

    // Runs the checks on one present value known to the document's version. trimmed is the value text
    // without leading and trailing blanks; fieldIndex the rule's position in its table (measurement
    // column). Errors go into row; nodeDataError is set by every error recorded.
    void CheckValue(const FieldRule &rule, std::string_view trimmed, ValueRow &row, bool &nodeDataError,
                    MeasurementRow *measurement, std::size_t fieldIndex);

    // Error 11 when the DATEINAME result differs from the file name, without regard to case.
    void CheckFileName(const QString &result, const QString &fileName, ValueRow &row, bool &nodeDataError);

    void RecordError(ValueRow &row, bool &nodeDataError, int number, const QStringList &arguments);
    QString errorText(int number, const QStringList &arguments = {}) const
    {
        return ErrorText(m_templates, number, arguments);
    }

    ErrorCounters counters;
    double volumeSum = 0;
    int version = 100;
    std::string legalText;
    std::string calibrationLegend;

private:
    void typeCheck(const FieldRule &rule, std::string_view v, ValueRow &row, bool &nodeDataError);
    void furtherCheck(const FieldRule &rule, std::string_view v, ValueRow &row, bool &nodeDataError);

    const QStringList &m_templates;
    const CodeLists &m_codes;
};

QString fromUtf8(std::string_view text);

} // namespace wzx
