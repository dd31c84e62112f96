// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting an import file children first leaves the database exactly as the cascading delete of its
// rows does, with no row pointing at a deleted one; a failure leaves it as it was.
#include "data/ImportFileDeletion.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data_module/ImportRows.h"
#include "import/SampleDocument.h"
#include "printouts/ImportedTruckloads.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// The tables whose rows the snapshots compare; their order fixes the order of the snapshot lines.
const char *const kImportTables[] = {"WZXCHECK", "WZXFILE", "FUHRKOPF", "NODE", "NODEDATA", "XMLVERMESSSAGE", "XMLVERMESSIND",
                                     "PRUEFSUMME", "DATEIFUHREN"};

// Every row of the import tables, in key order.
QStringList importRows(const QSqlDatabase &db)
{
    QStringList rows;
    for (const char *table : kImportTables) {
        QSqlQuery q(db);
        // Ordering by the first column makes two snapshots of the same data line up, so the lists
        // can be compared directly.
        q.exec(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table)));
        while (q.next()) {
            QStringList values{QLatin1String(table)};
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QString writeSample(const QString &folder, const QString &name, FormatFamily family, int truckloads, int first)
{
    SampleOptions o;
    o.family = family;
    o.truckloads = truckloads;
    o.records = 4;
    o.firstTruckload = first;
    o.truckloadPrefix = family == FormatFamily::Sawmill ? QStringLiteral("S") : QStringLiteral("I");
    o.fileName = name;
    QFile f(folder + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(makeSampleDocument(o));
    return f.fileName();
}

qint64 fileRowOf(const QSqlDatabase &db, const QString &name)
{
    // A file row is the one whose FF_FF_ID points at itself; its truckload rows point at it
    // through FF_FF_ID.
    return scalar(db, QStringLiteral("select FF_ID from WZXFILE where FF_ID=FF_FF_ID and FF_FILENAME=:N"), {{"N", name}})
        .toLongLong();
}

} // namespace

class TestImportFileDeletion : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Holds the sample documents of every test row; fill writes them again by name each time.
    QTemporaryDir m_documents;
    QSqlDatabase m_db;

    // Two runs: a sawmill and an industrial-wood file, then another sawmill file; and a file row that
    // holds no truckload (every one refused), with a node and a value of its own.
    void fill()
    {
        // The connection handle kept here is dropped before the folder that opened it goes away.
        m_db = QSqlDatabase();
        m_folder.reset();   // before the next one: its end resets the program folder
        m_folder = std::make_unique<TestProgramFolder>();
        TMainDataModule *dm = m_folder->openDataModule();
        QVERIFY(dm);
        m_db = dm->database();
        const QString dir = m_documents.path();
        QStringList errors;
        QVERIFY2(importDocuments(*dm, {writeSample(dir, "saege_a.xml", FormatFamily::Sawmill, 3, 1),
                                       writeSample(dir, "ind.xml", FormatFamily::IndustrialWood, 2, 1)},
                                 &errors),
                 qPrintable(errors.join('\n')));
        QVERIFY2(importDocuments(*dm, {writeSample(dir, "saege_b.xml", FormatFamily::Sawmill, 2, 10)}, &errors),
                 qPrintable(errors.join('\n')));
        // Long enough to be deleted in several slices.
        QVERIFY2(importDocuments(*dm, {writeSample(dir, "saege_c.xml", FormatFamily::Sawmill, 45, 100)}, &errors),
                 qPrintable(errors.join('\n')));
        const qlonglong run = addRun(m_db);
        // A file row added by hand with no truckload rows, named leer.xml so that fileRowOf finds
        // it.
        const qlonglong empty = addFileRow(m_db, run);
        execOrThrow(m_db, QStringLiteral("update WZXFILE set FF_FILENAME='leer.xml' where FF_ID=:F"), {{"F", empty}});
        addValue(m_db, addNode(m_db, empty, QStringLiteral("DN")), QStringLiteral("DATEINAME"), QStringLiteral("leer.xml"));
    }

private slots:
    void sameEndStateAsTheCascade_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("sawmill file of three truckloads") << "saege_a.xml";
        QTest::newRow("industrial-wood file") << "ind.xml";
        QTest::newRow("file of a later run") << "saege_b.xml";
        QTest::newRow("file deleted in slices") << "saege_c.xml";
        QTest::newRow("file without truckloads") << "leer.xml";
        QTest::newRow("no such file") << "";
    }

    void sameEndStateAsTheCascade()
    {
        QFETCH(QString, file);
        fill();
        // An empty name selects 999999, an id no row has, so the check below still passes and the
        // delete must change nothing.
        const qint64 fileId = file.isEmpty() ? 999999 : fileRowOf(m_db, file);
        QVERIFY(fileId > 0);
        const QStringList before = importRows(m_db);
        // Recorded so that the end state can show deleteImportFile leaves secure_delete as it
        // found it.
        const int secureDelete = scalar(m_db, QStringLiteral("PRAGMA secure_delete")).toInt();

        // The reference end state: the cascading delete of every row with this FF_FF_ID,
        // snapshotted inside a transaction and then rolled back.
        execOrThrow(m_db, QStringLiteral("begin"));
        execOrThrow(m_db, QStringLiteral("delete from WZXFILE where FF_FF_ID=:F"), {{"F", fileId}});
        const QStringList cascaded = importRows(m_db);
        execOrThrow(m_db, QStringLiteral("rollback"));
        // The rollback must restore the start state, so both deletions begin from the same rows.
        QCOMPARE(importRows(m_db), before);

        deleteImportFile(m_db, fileId);
        QCOMPARE(importRows(m_db), cascaded);
        QCOMPARE(scalar(m_db, QStringLiteral("select count(1) from WZXFILE where FF_FF_ID=:F"), {{"F", fileId}}).toInt(), 0);
        // For the missing id nothing may change; for a real file at least one row must go.
        QVERIFY(file.isEmpty() ? cascaded == before : cascaded.size() < before.size());
        // foreign_key_check returns a row for each dangling reference, so having no row to step to
        // means there are none.
        QVERIFY(!execOrThrow(m_db, QStringLiteral("PRAGMA foreign_key_check")).next());
        QCOMPARE(scalar(m_db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        QCOMPARE(scalar(m_db, QStringLiteral("PRAGMA secure_delete")).toInt(), secureDelete);
    }

    // The caller hears of every slice, in order, before it is deleted; the file row comes last.
    void progressBySlices()
    {
        fill();
        const qint64 fileId = fileRowOf(m_db, QStringLiteral("saege_c.xml"));
        QList<QPair<int, int>> calls;
        deleteImportFile(m_db, fileId, [&](int done, int total) { calls << qMakePair(done, total); });
        // Forty-five truckloads must give at least three slices; the message adds the id and the
        // WZXFILE row count to explain a shortfall.
        QVERIFY2(calls.size() >= 3, qPrintable(QStringLiteral("%1 calls, file %2 with %3 rows").arg(calls.size()).arg(fileId)
                                                   .arg(scalar(m_db, QStringLiteral("select count(1) from WZXFILE")).toInt())));
        const int total = calls.first().second;
        for (int i = 0; i < calls.size(); ++i)
            QCOMPARE(calls[i], qMakePair(i, total));
        QCOMPARE(calls.last().first, total - 1);
        QCOMPARE(scalar(m_db, QStringLiteral("select count(1) from WZXFILE where FF_FF_ID=:F"), {{"F", fileId}}).toInt(), 0);
        // No FUHRKOPF head row may be left pointing at a deleted WZXFILE row.
        QCOMPARE(scalar(m_db, QStringLiteral("select count(1) from FUHRKOPF where FK_FF_ID not in (select FF_ID from WZXFILE)")).toInt(), 0);
    }

    // The last step refused: nothing of the file is gone, and no transaction is left open.
    void failureLeavesEverythingAsItWas()
    {
        fill();
        const qint64 fileId = fileRowOf(m_db, QStringLiteral("saege_a.xml"));
        const QStringList before = importRows(m_db);
        const int secureDelete = scalar(m_db, QStringLiteral("PRAGMA secure_delete")).toInt();
        // A temporary trigger on this connection aborts every delete on WZXFILE. The delete of the
        // file row, which comes last, therefore fails, and the earlier slices have to be undone.
        execOrThrow(m_db, QStringLiteral("create temp trigger refuse before delete on WZXFILE "
                                         "begin select raise(abort, 'gesperrt'); end"));
        QVERIFY_THROWS_EXCEPTION(SqlError, deleteImportFile(m_db, fileId));
        QCOMPARE(importRows(m_db), before);
        QCOMPARE(scalar(m_db, QStringLiteral("PRAGMA secure_delete")).toInt(), secureDelete);
        // begin fails while a transaction is open, so this pair succeeding shows that
        // deleteImportFile closed its own.
        execOrThrow(m_db, QStringLiteral("begin"));
        execOrThrow(m_db, QStringLiteral("rollback"));
    }
};

QTEST_GUILESS_MAIN(TestImportFileDeletion)
#include "tst_import_file_deletion.moc"
