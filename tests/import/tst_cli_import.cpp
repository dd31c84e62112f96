// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's "import" and "check" as a user runs them.
#include "import/SampleDocument.h"
#include "support/CliRun.h"
#include "support/TestProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// SHA-256 of the whole file. Comparing the hashes taken before and after a run proves the database
// bytes did not change.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Resolves a path under import/golden/ in the test data folder.
QString golden(const QString &name) { return TestProgramFolder::dataFile(QStringLiteral("import/golden/") + name); }

} // namespace

class TestCliImport : public QObject
{
    Q_OBJECT
private slots:
    // A single program folder is used throughout, so each run sees the database left by the
    // earlier runs.
    void importWithDuplicateAnswers()
    {
        TestProgramFolder program;
        const QString doc = golden(QStringLiteral("legal_text/a_with.xml"));
        // The first import exits 0, prints the summary on stdout, and names the document on
        // stderr.
        CliResult r = runCli(program.path(), {QStringLiteral("import"), doc});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Information:\n\nDatei [a_with.xml] wurde mit 1-Fuhr(en) importiert.\n"));
        QVERIFY(r.err.contains(doc));

        // The identical file again: recognised by its hash, a note and nothing imported, no failure.
        r = runCli(program.path(), {QStringLiteral("import"), doc});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("Hinweis: Die Datei a_with.xml wurde bereits am ")), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Frage: ")));
        QVERIFY(r.out.isEmpty());

        // The same truckload in other bytes (a new delivery): the duplicate question. No terminal: "Nein".
        QTemporaryDir deliveries;
        // Copies the document into a subfolder named by the number and appends that many newline
        // bytes. The file name stays a_with.xml, but variant(1), variant(2) and the original all
        // differ in bytes while holding the same truckload.
        const auto variant = [&](int number) {
            QFile original(doc);
            original.open(QIODevice::ReadOnly);
            QDir().mkpath(deliveries.filePath(QString::number(number)));
            QFile copy(deliveries.filePath(QString::number(number) + QStringLiteral("/a_with.xml")));
            copy.open(QIODevice::WriteOnly);
            copy.write(original.readAll() + QByteArray(number, '\n'));
            return copy.fileName();
        };
        // No terminal is present, so the question is answered "Nein", and zero truckloads are
        // imported.
        r = runCli(program.path(), {QStringLiteral("import"), variant(1)});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.contains(QStringLiteral("Frage: Fuhr Nummer L-1 wurde am ")));
        QVERIFY(r.err.contains(QStringLiteral("-> Nein")));
        QVERIFY(r.out.contains(QStringLiteral("0-Fuhr(en)")));

        // With replace the answer is "Ja". Both the second variant and b_without.xml are imported,
        // which makes 2 files with 2 truckloads.
        r = runCli(program.path(), {QStringLiteral("import"), QStringLiteral("--duplicates"), QStringLiteral("replace"), variant(2),
                                 golden(QStringLiteral("legal_text/b_without.xml"))});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.contains(QStringLiteral("-> Ja")));
        QVERIFY(r.out.endsWith(QStringLiteral("Insgesamt 2-Dateien mit 2-Fuhr(en) importiert.\n")));

        // A folder: every document of it. Documents that could not be read make the exit code 1; the
        // others are imported and the summary is printed.
        r = runCli(program.path(), {QStringLiteral("import"), QStringLiteral("--duplicates=skip"), golden(QStringLiteral("broken_documents"))});
        // The "--duplicates=skip" form with an equals sign is accepted like the two-argument form.
        QCOMPARE(r.exitCode, 1);
        // Three of the six could not be read: named as not imported, not counted as imported.
        QVERIFY(r.out.contains(QStringLiteral("Datei [f_empty.xml] wurde nicht importiert: Zeile 1, Spalte 1: Kein Dokumentelement gefunden.")));
        QVERIFY(r.out.contains(QStringLiteral("Insgesamt 3-Dateien mit 1-Fuhr(en) importiert.")));
        QVERIFY(r.err.contains(QStringLiteral("Fehler: ")));
    }

    // Each row must end with exit code 2 and leave the database file byte for byte as it was.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("missing path") << QStringList{"import", "/no/such/file.xml"};
        QTest::newRow("no path") << QStringList{"import"};
        QTest::newRow("bad answer mode") << QStringList{"import", "--duplicates", "maybe", "x.xml"};
        QTest::newRow("check missing path") << QStringList{"check", "/no/such/file.xml"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        TestProgramFolder program;
        const QByteArray before = fileHash(program.databasePath());
        QCOMPARE(runCli(program.path(), args).exitCode, 2);
        QCOMPARE(fileHash(program.databasePath()), before);
    }

    // The document is imported first, so its truckload is already stored when check runs on it.
    void checkReportsWithoutTouchingTheDatabase()
    {
        TestProgramFolder program;
        const QString doc = golden(QStringLiteral("saege_complete/saege_complete.xml"));
        QCOMPARE(runCli(program.path(), {QStringLiteral("import"), doc}).exitCode, 0);
        const QByteArray before = fileHash(program.databasePath());

        // Faulty and marked values; the stored truckload of the same number does not hide it.
        CliResult r = runCli(program.path(), {QStringLiteral("check"), QStringLiteral("--json"), doc});
        // A faulty document makes check exit 1, yet the database hash stays the same.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(fileHash(program.databasePath()), before);
        // The report is parsed from stdout, and only the first file and its first truckload are
        // inspected.
        const QJsonObject report = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(report.value(QStringLiteral("faulty")).toBool(), true);
        const QJsonObject file = report.value(QStringLiteral("files")).toArray().first().toObject();
        QCOMPARE(file.value(QStringLiteral("family")).toString(), QStringLiteral("WZXDAT-SAEGE"));
        const QJsonObject truckload = file.value(QStringLiteral("truckloads")).toArray().first().toObject();
        QCOMPARE(truckload.value(QStringLiteral("truckload")).toString(), QStringLiteral("F-1001"));
        const QJsonObject counters = truckload.value(QStringLiteral("counters")).toObject();
        QCOMPARE(counters.value(QStringLiteral("FF_NICHTVORHANDEN")).toInt(), 57);
        QCOMPARE(counters.value(QStringLiteral("FF_PFLICHT_NV")).toInt(), 2);
        QCOMPARE(counters.value(QStringLiteral("FF_WAHL_KA")).toInt(), 2);
        // Each finding with a matching field overwrites its flag, so the last such finding decides
        // the result.
        bool markerOfLog2 = false;
        bool countryError = false;
        for (const QJsonValue &v : truckload.value(QStringLiteral("findings")).toArray()) {
            const QJsonObject f = v.toObject();
            if (f.value(QStringLiteral("field")) == QStringLiteral("Q_FAKT_ID"))
                markerOfLog2 = f.value(QStringLiteral("kind")) == QStringLiteral("marker")
                               && f.value(QStringLiteral("record")) == QStringLiteral("2")
                               && f.value(QStringLiteral("mandatory")).toBool();
            if (f.value(QStringLiteral("field")) == QStringLiteral("LI_LAND"))
                countryError = f.value(QStringLiteral("error")).toString().contains(QStringLiteral("LI_LAND"))
                               && f.value(QStringLiteral("value")) == QStringLiteral("XX");
        }
        QVERIFY(markerOfLog2);
        QVERIFY(countryError);

        // The plain-text form gives the same exit code and writes the marked value as a readable
        // line.
        r = runCli(program.path(), {QStringLiteral("check"), doc});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.contains(QStringLiteral("ESTPRO Nr. 2 Q_FAKT_ID = \"NV\" (Pflichtfeld)")));
    }

    // A generated industrial-wood sample with no faults makes check exit 0. The output starts with
    // the file, its family and truckload F1 with zero node errors.
    void checkOfACleanDocument()
    {
        TestProgramFolder program;
        QTemporaryDir docs;
        SampleOptions options;
        options.family = FormatFamily::IndustrialWood;
        options.fileName = QStringLiteral("clean.xml");
        QFile file(docs.filePath(options.fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(makeSampleDocument(options));
        file.close();
        const CliResult r = runCli(program.path(), {QStringLiteral("check"), file.fileName()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("Datei clean.xml (WZXDAT-IND)\n  Fuhre F1: FF_NODEERROR=0")));
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cli_import.moc"
