// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test documents of both families imported through the import run into a test program folder, and
// the text of a rendered printout as pdftotext reads it.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "import/ImportFeedback.h"
#include "import/ImportRun.h"
#include "support/TestProgramFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace wzx::test {

// Answers every question with "Nein" and keeps the error messages.
class QuietFeedback : public ImportFeedback
{
public:
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return false; }
    void showError(const QString &text) override { errors << text; }
    void showSummary(const QString &) override {}
    QStringList errors;
};

// Imports the documents as one run; false when the run fails or reports an error.
inline bool importDocuments(TMainDataModule &dm, const QStringList &paths, QStringList *errors = nullptr)
{
    QuietFeedback feedback;
    ImportRun run(dm, feedback);
    const bool ok = run.run([&] {
        for (const QString &path : paths)
            run.ImportFile(path);
    });
    if (errors)
        *errors = feedback.errors;
    return ok && feedback.errors.isEmpty();
}

// A new test program folder whose database holds the test documents (paths under tests/data),
// imported as one run: an empty text when that worked, else what failed.
inline QString makeImportedFolder(std::unique_ptr<TestProgramFolder> &folder, const QStringList &dataFiles)
{
    folder = std::make_unique<TestProgramFolder>();
    if (!folder->isValid() || !folder->openDataModule())
        return QStringLiteral("test program folder not ready");
    QStringList paths;
    for (const QString &file : dataFiles)
        paths << TestProgramFolder::dataFile(file);
    QStringList errors;
    if (!importDocuments(*folder->dataModule(), paths, &errors))
        return errors.isEmpty() ? QStringLiteral("import failed") : errors.join(QLatin1Char('\n'));
    return QString();
}

inline qint64 truckloadId(const QSqlDatabase &db, const QString &number)
{
    return scalar(db, QStringLiteral("select FF_ID from WZXFILE where FF_FUHRNUMMER=:N and FF_ID<>FF_FF_ID"),
                  {{QStringLiteral("N"), number}})
        .toLongLong();
}

// The text of a PDF in content order with all white space folded to single blanks.
inline QString pdfText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// German number text as the printouts write it: decimal comma, fixed decimals.
inline QString germanNumber(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace wzx::test
