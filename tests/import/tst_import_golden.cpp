// SPDX-License-Identifier: GPL-3.0-or-later
// Whole documents imported and compared row by row: one folder of tests/data/import/golden per case,
// its documents imported in name order as one run, its expected.txt holding every row written and
// every message shown. WZX_UPDATE_GOLDEN=1 writes expected.txt afresh (review the difference!).
#include "data/MainDataModule.h"
#include "import/ImportRun.h"
#include "ImportTestSupport.h"
#include "RecordingFeedback.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

class TestImportGolden : public QObject
{
    Q_OBJECT
private slots:
    // One data row per sub-folder of import/golden in name order, so a new folder is a new case
    // without code changes.
    void documents_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir root(TestProgramFolder::dataFile(QStringLiteral("import/golden")));
        for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            QTest::newRow(qPrintable(name)) << root.filePath(name);
    }
    void documents()
    {
        QFETCH(QString, folder);
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        // The test texts are installed so that the messages match those written into expected.txt.
        installTestTexts(*dm);
        RecordingFeedback feedback;
        ImportRun run(*dm, feedback);
        const QDir dir(folder);
        const QStringList documents = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        // All documents of a folder are imported in one run, so later documents meet the rows of
        // earlier ones.
        QVERIFY(run.run([&] {
            for (const QString &name : documents)
                run.ImportFile(dir.filePath(name));
        }));
        QString actual = dumpImportTables(dm->database());
        for (QString message : feedback.errors)
            actual += QStringLiteral("MESSAGE ") + message.replace(folder, QStringLiteral("<dir>")) + QLatin1Char('\n');
        // Line breaks in the summary are escaped, keeping it on one line for the line-by-line
        // comparison.
        actual += QStringLiteral("SUMMARY ") + QString(run.summaryText()).replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                  + QLatin1Char('\n');

        QFile expectedFile(dir.filePath(QStringLiteral("expected.txt")));
        if (qEnvironmentVariableIsSet("WZX_UPDATE_GOLDEN")) {
            QVERIFY(expectedFile.open(QIODevice::WriteOnly | QIODevice::Text));
            expectedFile.write(actual.toUtf8());
            // Update mode only rewrites expected.txt and compares nothing.
            return;
        }
        QVERIFY2(expectedFile.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(expectedFile.fileName()));
        const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'));
        const QStringList lines = actual.split(QLatin1Char('\n'));
        // Lines are compared first so the report shows the first line that differs. The size check
        // afterwards catches lines added or missing at the end.
        for (int i = 0; i < std::min(expected.size(), lines.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QCOMPARE(lines.size(), expected.size());
    }
};

QTEST_GUILESS_MAIN(TestImportGolden)
#include "tst_import_golden.moc"
