// SPDX-License-Identifier: GPL-3.0-or-later
// Several workstations at once, in a short form: four command-line imports of documents of their own
// after one another and four reading programs (lists and printouts) on one database, on the file and
// on the server (PostgresTestServer), for 15 seconds. Every import lands exactly once, no program
// fails, none waits for ever. How fast the lists answer meanwhile is the benchmark bench_load's
// business.
#include "../../bench/support/LoadRun.h"
#include "support/EngineDatabase.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

class TestLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI"))); }

    void importersAndReaders_data() { EngineDatabase::addEngineRows(); }
    void importersAndReaders()
    {
        QFETCH(QString, engine);
        EngineDatabase db(engine);
        QVERIFY2(db.isValid(), qPrintable(db.why()));
        QTemporaryDir documents;
        load::LoadOptions options;
        options.cli = qEnvironmentVariable("WZX_CLI");
        options.self = QCoreApplication::applicationFilePath();
        options.home = db.folder().path();
        options.database = db.location();
        options.documents = documents.path();
        options.seconds = 15;
        const load::LoadResult result = load::runLoad(options);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        QVERIFY(result.imports >= options.importers);
        QCOMPARE(result.stored, result.truckloads);
        QCOMPARE(result.storedTwice, 0);
        QVERIFY(!result.listMs.empty());
    }
};

// The same program is also a reading workstation of the load (started by runLoad).
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariable(load::kRoleVariable) == QLatin1String("reader") && argc >= 3)
        return load::runReader(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               qEnvironmentVariableIntValue(load::kSecondsVariable));
    TestLoad test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_load.moc"
