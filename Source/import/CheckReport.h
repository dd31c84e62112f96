// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an import run found, read back from its rows: for each file its load error, for each truckload
// its counters and the values that carry an error or a marker, and the missing elements.
#include "audit/AuditTypes.h"
#include "import/FieldValidation.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace wzx {

struct CheckFinding
{
    enum class Kind { Error, Marker, MissingElement };
    Kind kind = Kind::Error;
    QString node;       // N_NAME
    QString field;      // ND_NAME (empty for a missing element)
    QString value;      // ND_VALUE as read
    QString error;      // ND_ERROR or N_ERROR
    bool mandatory = false;
    QString record;     // STK_ID or POS_ID of the log or position the value belongs to
};

struct CheckTruckload
{
    qint64 id = 0;
    QString number;     // FF_FUHRNUMMER
    int nodeErrors = 0;
    ErrorCounters counters;
    std::vector<CheckFinding> findings;
    // The plausibility audit beside the checks: the calculation rule found and the findings.
    QString rule;
    std::vector<audit::Finding> plausibility;
};

struct CheckFile
{
    qint64 id = 0;
    QString fileName;
    QString error;            // FF_ERROR
    int family = -1;          // FF_TYP; -1 when the family was not decided
    std::vector<CheckFinding> findings;   // of the document level (DN)
    std::vector<CheckTruckload> truckloads;
};

struct CheckReport
{
    std::vector<CheckFile> files;
    // Paths or archives that could not be read at all (no file row): the check is incomplete.
    QStringList notChecked;
    // Something is faulty or marked: a load error, an undecided family, an error, a marker, a missing element.
    bool hasFindings() const;
    // A plausibility finding in any truckload (counts for the exit code only with --strict).
    bool hasPlausibilityFindings() const;
    QJsonObject toJson() const;
    QString toText() const;
};

CheckReport readCheckReport(const QSqlDatabase &db, qint64 runId);

} // namespace wzx
