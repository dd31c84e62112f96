// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Well-formed WZXDAT documents with every field of the tables present and valid against the delivered
// code lists: examples for the format reference, documents for tests and the import benchmark.
#include "import/FieldTables.h"

#include <QByteArray>
#include <QString>

namespace wzx {

struct SampleOptions
{
    FormatFamily family = FormatFamily::Sawmill;
    QString fileName = QStringLiteral("sample.xml");   // written to DATEINAME
    int truckloads = 1;
    int records = 3;                                    // logs or positions per truckload
    QString truckloadPrefix = QStringLiteral("F");      // FUHR_ID = prefix + running number
    int firstTruckload = 1;
};

QByteArray makeSampleDocument(const SampleOptions &options);

} // namespace wzx
