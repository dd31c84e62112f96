// SPDX-License-Identifier: GPL-3.0-or-later
// Archives: extraction into a folder of their own, documents in sub-folders, archives that cannot be
// opened or are cut short, and entries that would leave the extraction folder.
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "import/ImportRun.h"
#include "ImportTestSupport.h"
#include "RecordingFeedback.h"
#include "ZipWriter.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// A minimal document: one truckload with the given FUHR_ID and an empty ESTPRO. Different numbers
// keep the documents apart.
QByteArray document(const QString &number)
{
    return "<DN><DS><K><KA><FUHR_ID>" + number.toUtf8() + "</FUHR_ID></KA></K><VPRO><ESTPRO/></VPRO></DS></DN>";
}

// Selects only rows whose FF_ID equals their own FF_FF_ID, in id order, so the names come out in
// the order they were stored.
QStringList fileNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select FF_FILENAME from WZXFILE where FF_ID=FF_FF_ID order by FF_ID"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

class TestImportArchive : public QObject
{
    Q_OBJECT
private slots:
    // The fixed clock gives both archives the same second. The first folder is named "05032024
    // 134510" (day, month, year, then hours, minutes, seconds of 2024-03-05 13:45:10), and the
    // second gets "-2" appended instead of sharing it.
    void archivesOfTheSameSecondGetTheirOwnFolders()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        QTemporaryDir docs;
        QVERIFY(writeZip(docs.filePath(QStringLiteral("a.zip")), {{QStringLiteral("a.xml"), document(QStringLiteral("A1"))}}));
        // The second archive also holds an upper-case .XML in a sub-folder, which is imported, and
        // a .txt file, which is not.
        QVERIFY(writeZip(docs.filePath(QStringLiteral("b.zip")),
                         {{QStringLiteral("b.xml"), document(QStringLiteral("B1"))},
                          {QStringLiteral("sub/c.XML"), document(QStringLiteral("C1"))},
                          {QStringLiteral("sub/notes.txt"), "x"}}));
        RecordingFeedback feedback;
        ImportRun run(*dm, feedback);
        run.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10)); });
        QVERIFY(run.run([&] { run.ImportFolderArchives(docs.path()); }));
        // Each document once: the second archive does not read the first one's files again.
        QCOMPARE(fileNames(dm->database()), (QStringList{"a.xml", "b.xml", "c.XML"}));
        const QDir temp(ProgramPaths::tempFolder());
        QCOMPARE(temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"05032024 134510", "05032024 134510-2"}));
        QVERIFY(QFile::exists(temp.filePath(QStringLiteral("05032024 134510-2/sub/c.XML"))));
        QVERIFY(feedback.errors.isEmpty());
    }

    // Each kind writes bad.zip differently. In every case the archive is refused as a whole, so
    // even its good.xml must not be stored.
    void refusedArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("parent folder") << "dotdot";
        QTest::newRow("absolute path") << "absolute";
        QTest::newRow("symbolic link") << "symlink";
        QTest::newRow("not an archive") << "garbage";
        QTest::newRow("cut short") << "truncated";
    }
    void refusedArchives()
    {
        QFETCH(QString, kind);
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        QTemporaryDir docs;
        const QString zip = docs.filePath(QStringLiteral("bad.zip"));
        const ZipEntry good{QStringLiteral("good.xml"), document(QStringLiteral("G1"))};
        if (kind == QLatin1String("dotdot"))
            QVERIFY(writeZip(zip, {good, {QStringLiteral("../../evil.xml"), document(QStringLiteral("E1"))}}));
        else if (kind == QLatin1String("absolute"))
            QVERIFY(writeZip(zip, {good, {docs.filePath(QStringLiteral("evil.xml")), document(QStringLiteral("E1"))}}));
        else if (kind == QLatin1String("symlink"))
            QVERIFY(writeZip(zip, {{QStringLiteral("link"), docs.path().toUtf8(), true}, good}));
        else {
            // For "garbage", a zip header signature followed by plain text. For "truncated", a
            // real two-entry archive cut to its first 200 bytes.
            QByteArray bytes = "PK\3\4 this is no archive";
            if (kind == QLatin1String("truncated")) {
                QVERIFY(writeZip(zip, {good, {QStringLiteral("more.xml"), QByteArray(4000, 'x')}}));
                QFile f(zip);
                QVERIFY(f.open(QIODevice::ReadOnly));
                bytes = f.readAll().left(200);
            }
            QFile f(zip);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // A good document after the bad archive is still imported.
        QFile after(docs.filePath(QStringLiteral("z_after.xml")));
        QVERIFY(after.open(QIODevice::WriteOnly));
        after.write(document(QStringLiteral("Z1")));
        after.close();

        RecordingFeedback feedback;
        // One "true" is queued for the run's folder question; z_after.xml then being imported
        // shows the rest of the folder is still taken in.
        feedback.folderAnswers.enqueue(true);
        ImportRun run(*dm, feedback);
        QVERIFY(run.StartImport(zip));
        // Exactly one message, beginning with the unzip text and naming the archive.
        QCOMPARE(feedback.errors.size(), 1);
        QVERIFY2(feedback.errors.first().startsWith(QStringLiteral("Unzip fehlt...")), qPrintable(feedback.errors.first()));
        QVERIFY(feedback.errors.first().contains(QStringLiteral("bad.zip")));
        QCOMPARE(fileNames(dm->database()), QStringList{"z_after.xml"});
        // The escaping entries must not have written evil.xml beside the document folder or in the
        // program folder.
        QVERIFY(!QFile::exists(docs.filePath(QStringLiteral("evil.xml"))));
        QVERIFY(!QFile::exists(program.path() + QStringLiteral("evil.xml")));
    }
};

QTEST_GUILESS_MAIN(TestImportArchive)
#include "tst_import_archive.moc"
