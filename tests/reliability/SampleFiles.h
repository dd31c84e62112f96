// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A generated sawmill document written into a test folder, for the tests that import it from another
// program.
#include "import/SampleDocument.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace wzx::test {

// The document name in dir with that many truckloads of records logs, numbered from prefix; its path.
inline QString writeSampleDocument(const QTemporaryDir &dir, const QString &name, const QString &prefix, int truckloads,
                                   int records)
{
    SampleOptions options;
    options.fileName = name;
    options.truckloads = truckloads;
    options.records = records;
    options.truckloadPrefix = prefix;
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(makeSampleDocument(options));
    return path;
}

} // namespace wzx::test
