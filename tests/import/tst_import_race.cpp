// SPDX-License-Identifier: GPL-3.0-or-later
// Imports that race on one database, on the file and on the server (PostgresTestServer): two programs
// importing documents with the same truckload numbers at the same moment leave each truckload once,
// whatever the duplicate answer; a question to a person is asked while the run holds no lock, and an
// answer given before another workstation changed the truckload is asked again.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "RecordingFeedback.h"
#include "support/CliRun.h"
#include "support/EngineDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// A sawmill document whose truckloads are numbered prefix1, prefix2, ...; documents of another name
// hold other bytes but the same numbers.
QString writeDocument(const QTemporaryDir &dir, const QString &name, int truckloads, int first = 1)
{
    SampleOptions options;
    options.fileName = name;
    options.truckloads = truckloads;
    options.firstTruckload = first;
    options.records = 5;
    options.truckloadPrefix = QStringLiteral("R");
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(makeSampleDocument(options)) <= 0)
        return QString();
    return path;
}

// The command-line program on the engine's database, in the background.
std::unique_ptr<QProcess> startCli(EngineDatabase &db, const QStringList &arguments,
                                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(qEnvironmentVariable("WZX_CLI"),
                   QStringList{"--home", db.folder().path(), "--database", db.location()} + arguments);
    process->waitForStarted();
    return process;
}

QString sqlOut(EngineDatabase &db, const QString &sql)
{
    return runCli(db.folder().path(), {"--database", db.location(), "sql", sql}).out;
}

// Each stored truckload number with the file it came with, one line each ("R1 b.xml"); the program
// prints CSV with ";".
QStringList storedTruckloads(EngineDatabase &db)
{
    QStringList lines = sqlOut(db, "select FF_FUHRNUMMER, FF_FILENAME from WZXFILE where FF_ID<>FF_FF_ID "
                                   "order by FF_FUHRNUMMER, FF_ID")
                            .split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();   // the column names
    for (QString &line : lines)
        line.replace(QLatin1Char(';'), QLatin1Char(' '));
    return lines;
}

// True once the program is seen waiting for the other one's transaction: on a file it says so; on the
// server its lock request stands ungranted.
bool waitsForTheLock(EngineDatabase &db, QProcess &process, QString &err)
{
    err += QString::fromUtf8(process.readAllStandardError());
    if (!db.isServer())
        return err.contains(QStringLiteral("Datenbank wird von einem anderen Programm benutzt, warte ..."));
    return sqlOut(db, "select count(1) from pg_locks where not granted").section('\n', 1, 1).toInt() > 0;
}

} // namespace

class TestImportRace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    // The first program has read its document and holds its lock, not yet committed; the second starts
    // then and is seen waiting at the lock; both finish. Each truckload is stored once: the one the
    // answer keeps. The same bytes a second time are recognised and named with the time of the first.
    void twoProgramsMeetAtTheLock_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("duplicates");
        QTest::addColumn<bool>("sameDocument");
        QTest::addColumn<QString>("keptFile");
        for (const char *engine : {"sqlite", "postgresql"}) {
            QTest::addRow("%s skip", engine) << engine << "skip" << false << "a.xml";
            QTest::addRow("%s replace", engine) << engine << "replace" << false << "b.xml";
            QTest::addRow("%s same document", engine) << engine << "replace" << true << "a.xml";
        }
    }
    void twoProgramsMeetAtTheLock()
    {
        QFETCH(QString, engine);
        QFETCH(QString, duplicates);
        QFETCH(bool, sameDocument);
        QFETCH(QString, keptFile);
        EngineDatabase db(engine);
        QVERIFY2(db.isValid(), qPrintable(db.why()));
        QTemporaryDir docs;
        const QString first = writeDocument(docs, "a.xml", 4);
        const QString second = sameDocument ? first : writeDocument(docs, "b.xml", 4);
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        const QString marker = docs.filePath("halt");
        QProcessEnvironment halting = QProcessEnvironment::systemEnvironment();
        halting.insert("WZX_IMPORT_HALT", "vor-commit");
        halting.insert("WZX_IMPORT_HALT_MARKER", marker);
        auto one = startCli(db, {"import", "--duplicates", duplicates, first}, halting);
        auto stopOne = qScopeGuard([&] { one->kill(); one->waitForFinished(); });
        // Generous: a sanitizer build starts slowly while other tests run beside it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) || one->state() != QProcess::Running, 240000);
        QVERIFY2(QFile::exists(marker), one->readAllStandardError().constData());

        auto two = startCli(db, {"import", "--duplicates", duplicates, second});
        auto stopTwo = qScopeGuard([&] { two->kill(); two->waitForFinished(); });
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT(waitsForTheLock(db, *two, err) || two->state() != QProcess::Running, 240000);
        QVERIFY2(two->state() == QProcess::Running, qPrintable(err));
        QVERIFY(QFile::remove(marker));

        QVERIFY(one->waitForFinished(300000));
        QVERIFY(two->waitForFinished(300000));
        err += QString::fromUtf8(two->readAllStandardError());
        QCOMPARE(one->exitCode(), 0);
        QVERIFY2(two->exitCode() == 0, qPrintable(err));
        QCOMPARE(storedTruckloads(db), (QStringList{"R1 " + keptFile, "R2 " + keptFile, "R3 " + keptFile,
                                                    "R4 " + keptFile}));
        if (sameDocument)
            QVERIFY2(err.contains(QRegularExpression(
                         "Hinweis: Die Datei a\\.xml wurde bereits am \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d importiert")),
                     qPrintable(err));
    }

    // A person answers the duplicate question while another workstation imports: the run holds no lock
    // meanwhile (the other program does not wait), and the truckload the other program replaced is
    // asked about again, naming what is stored now. Every number stays once.
    void questionWithoutTheLock_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("stored");
        for (const char *engine : {"sqlite", "postgresql"}) {
            QTest::addRow("%s Ja", engine) << engine << true << QStringList{"R1 b.xml", "R2 b.xml", "R3 b.xml"};
            QTest::addRow("%s Nein", engine) << engine << false << QStringList{"R1 a.xml", "R2 c.xml", "R3 a.xml"};
        }
    }
    void questionWithoutTheLock()
    {
        QFETCH(QString, engine);
        QFETCH(bool, replace);
        QFETCH(QStringList, stored);
        EngineDatabase db(engine);
        QVERIFY2(db.isValid(), qPrintable(db.why()));
        QTemporaryDir docs;
        const QString a = writeDocument(docs, "a.xml", 3);
        const QString b = writeDocument(docs, "b.xml", 3);
        const QString c = writeDocument(docs, "c.xml", 1, 2);   // R2 only
        QCOMPARE(runCli(db.folder().path(), {"--database", db.location(), "import", a}).exitCode, 0);
        TMainDataModule *dm = db.openDataModule();
        QVERIFY(dm);

        // While the question about R3 is open (the last of the pause), the other workstation replaces R2.
        class Answers : public RecordingFeedback
        {
        public:
            std::function<void()> whileAsked;
            DuplicateAnswer askDuplicate(const QString &question) override
            {
                questions << question;
                if (question.startsWith(QStringLiteral("Fuhr Nummer R3 ")) && whileAsked) {
                    whileAsked();
                    whileAsked = nullptr;
                }
                return answer;
            }
            DuplicateAnswer answer = DuplicateAnswer::Replace;
        } feedback;
        feedback.answer = replace ? DuplicateAnswer::Replace : DuplicateAnswer::Keep;
        int otherExit = -1;
        QString otherErr;
        feedback.whileAsked = [&] {
            // Waiting for a lock ends the other program within seconds, with an error.
            QProcessEnvironment bounded = QProcessEnvironment::systemEnvironment();
            bounded.insert("PGOPTIONS", "-c lock_timeout=5000");
            auto other = startCli(db, {"--busy-timeout", "5", "import", "--duplicates", "replace", c}, bounded);
            other->waitForFinished(300000);
            otherExit = other->exitCode();
            otherErr = QString::fromUtf8(other->readAllStandardError());
        };
        ImportRun run(*dm, feedback);
        QVERIFY(run.run([&] { run.ImportPaths({b}, false); }));
        QVERIFY2(otherExit == 0, qPrintable(otherErr));
        QVERIFY2(!otherErr.contains(QStringLiteral("warte")), qPrintable(otherErr));

        QCOMPARE(feedback.questions.size(), 4);
        const QStringList asked = {"R1 [a.xml]", "R2 [a.xml]", "R3 [a.xml]", "R2 [c.xml]"};
        for (int i = 0; i < asked.size(); ++i) {
            const QString number = asked.at(i).section(' ', 0, 0);
            const QString file = asked.at(i).section(' ', 1, 1);
            QVERIFY2(feedback.questions.at(i).startsWith("Fuhr Nummer " + number + " ")
                         && feedback.questions.at(i).contains("Gespeichert mit der Datei " + file),
                     qPrintable(feedback.questions.at(i)));
        }
        QCOMPARE(storedTruckloads(db), stored);
        QVERIFY(feedback.errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImportRace)
#include "tst_import_race.moc"
