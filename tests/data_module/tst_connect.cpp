// Opening the delivered database: the connect step and the start-up failure.
#include "data/MainDataModule.h"
#include "data/ProgramPaths.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

class TestConnect : public QObject
{
    Q_OBJECT
private slots:
    void opensDeliveredDatabaseWithForeignKeys()
    {
        TestProgramFolder folder;
        QVERIFY(folder.isValid());
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QSqlQuery q(dm->database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(dm->sqliteHandle() != nullptr);
    }

    void missingDatabaseReportsPathAndCreatesNothing()
    {
        TestProgramFolder folder;
        QVERIFY(QFile::remove(folder.databasePath()));
        TMainDataModule dm;
        QString message;
        QVERIFY(!dm.open(&message));
        QCOMPARE(message, QStringLiteral("Datenbank nicht gefunden!\n\n[") + DatabasePath() + QStringLiteral("]"));
        QVERIFY(!QFile::exists(folder.databasePath()));
    }
};

QTEST_GUILESS_MAIN(TestConnect)
#include "tst_connect.moc"
