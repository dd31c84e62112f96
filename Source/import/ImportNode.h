// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A NODE row being read: its values are computed completely, then the node and its values are written
// at once (the node first, so the numbers come out as if written one by one).
#include "import/FieldValidation.h"
#include "import/ImportRun.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace wzx {

struct ImportRun::PendingNode
{
    qint64 ffId = 0;           // the WZXFILE row current when the node was made
    const char *name = nullptr;
    QString error;             // N_ERROR
    bool dataError = false;    // N_DATAERROR
    bool measurement = false;  // a detail record: its measurement row is written with it
    std::vector<ValueRow> values;
};

// A field element that holds elements instead of text: the document cannot be read as WZXDAT.
class ValueHoldsElements : public std::runtime_error
{
public:
    explicit ValueHoldsElements(const QString &field)
        : std::runtime_error(field.toStdString()), fieldName(field)
    {}
    QString fieldName;
};

} // namespace wzx
