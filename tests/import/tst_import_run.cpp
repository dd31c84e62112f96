// SPDX-License-Identifier: GPL-3.0-or-later
// The import run around the documents: the duplicate question with its answers, the folder question,
// the summary, and a failure that must leave the database as it was.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "ImportTestSupport.h"
#include "RecordingFeedback.h"
#include "ZipWriter.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// Builds a minimal document with a DN root, the given DATEINAME and VERSION_ID 1.01, and one DS
// per entry of numbers in the given order; each DS has a single ESTPRO with STK_ID 1. The text
// goes to folder/name, and the file's name is returned so callers can import it directly.
QString writeDocument(const QString &folder, const QString &name, QStringList numbers)
{
    // One truckload per number; "-" leaves FUHR_ID out.
    QByteArray text = "<DN><DATEINAME>" + name.toUtf8() + "</DATEINAME><VERSION_ID>1.01</VERSION_ID>";
    // A number listed twice gives two truckloads with the same FUHR_ID in one document, which is
    // how the "same document" rows ask about a truckload stored earlier in the same run.
    for (const QString &n : numbers) {
        text += "<DS><K><KA>";
        // Only an exact "-" is left out; " P-1 " is written with its blanks, so any trimming is
        // done by the import, not here.
        if (n != QLatin1String("-"))
            text += "<FUHR_ID>" + n.toUtf8() + "</FUHR_ID>";
        text += "</KA></K><VPRO><ESTPRO><STK_ID>1</STK_ID></ESTPRO></VPRO></DS>";
    }
    text += "</DN>";
    QFile file(folder + QLatin1Char('/') + name);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return file.fileName();
}

// Returns the first column of the first row as an int, or -1 when there is no row; a query that
// fails to run also has no row, so -1 tells a broken query apart from a true count of 0.
int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// Rows with FF_ID<>FF_FF_ID are the truckloads; the row where they are equal belongs to the file
// itself and holds, for example, FF_ARCHIV. Ordering by FF_ID gives insertion order, so a replaced
// truckload moves to where its replacement was written.
QStringList truckloadNumbers(const QSqlDatabase &db)
{
    QStringList numbers;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select FF_FUHRNUMMER from WZXFILE where FF_ID<>FF_FF_ID order by FF_ID"));
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

} // namespace

// Each test opens its own TestProgramFolder database. Runs whose question or summary texts are
// compared get fixedTime through setClock, so the stored import time prints as "05.03.2024 13:45",
// without the seconds, and the archive month is 2024/03.
class TestImportRun : public QObject
{
    Q_OBJECT
    QDateTime fixedTime() const { return QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10)); }

private slots:
    void duplicates_data()
    {
        QTest::addColumn<QStringList>("first");    // numbers of an earlier run ("" = no earlier run)
        QTest::addColumn<QStringList>("second");   // numbers of the document of this run
        // Queued into feedback.duplicateAnswers in order; true is "Ja" (replace), false is "Nein"
        // (keep).
        QTest::addColumn<QList<bool>>("answers");
        // Duplicate questions only; duplicates() adds one for the folder question that StartImport
        // asks first.
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("stored");   // truckload numbers afterwards, in row order
        QTest::addColumn<int>("imported");         // truckloads of this run's file
        // D-1 is stored by the earlier run and asked about once; keeping it stores nothing from
        // second.xml, so 0 truckloads are imported.
        QTest::newRow("earlier run, Nein") << QStringList{"D-1"} << QStringList{"D-1"} << QList<bool>{false} << 1
                                           << QStringList{"D-1"} << 0;
        // Replacing D-1 still leaves one D-1 row, now from second.xml, so the file counts 1.
        QTest::newRow("earlier run, Ja") << QStringList{"D-1"} << QStringList{"D-1"} << QList<bool>{true} << 1
                                         << QStringList{"D-1"} << 1;
        // No earlier run: the second A is asked about against the first A of this same document;
        // declining keeps the first A, so A and C are stored and the file counts 2.
        QTest::newRow("same document, second declined")
            << QStringList{} << QStringList{"A", "A", "C"} << QList<bool>{false} << 1 << QStringList{"A", "C"} << 2;
        // Replacing gives the same stored list A, C, because the replacement A is written before
        // C, and the file still counts 2.
        QTest::newRow("same document, second replaces first")
            << QStringList{} << QStringList{"A", "A", "C"} << QList<bool>{true} << 1 << QStringList{"A", "C"} << 2;
        // "NV" gets no special handling: it is found as a stored number and asked about like any
        // other.
        QTest::newRow("NV is a number like any other")
            << QStringList{"NV"} << QStringList{"NV"} << QList<bool>{false} << 1 << QStringList{"NV"} << 0;
        // The earlier " P-1 " was stored trimmed as "P-1", and the padded number of this run still
        // finds it.
        QTest::newRow("blanks around the number: found again")
            << QStringList{" P-1 "} << QStringList{" P-1 "} << QList<bool>{false} << 1 << QStringList{"P-1"} << 0;
        QTest::newRow("trimmed number finds the value stored as read")
            << QStringList{"P-2"} << QStringList{" P-2 "} << QList<bool>{true} << 1 << QStringList{"P-2"} << 1;
        QTest::newRow("no FUHR_ID is never asked")
            << QStringList{"-"} << QStringList{"-"} << QList<bool>{} << 0 << QStringList{"???", "???"} << 1;
        // The answer queue is empty: the question about B is asked once and taken as "Nein", so
        // only E is imported.
        QTest::newRow("no answer declines")
            << QStringList{"B"} << QStringList{"B", "E"} << QList<bool>{} << 1 << QStringList{"B", "E"} << 1;
    }
    // "Ja, alle" and "Nein, alle" answer the question for the rest of the run: a document of 30
    // truckloads that are all stored already is answered once. The question names the stored
    // truckload's file and customer.
    void duplicatesAnsweredForAll_data()
    {
        QTest::addColumn<QList<int>>("answers");   // DuplicateAnswer
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("imported");
        // The rows hold DuplicateAnswer values as int; the test turns them back with
        // DuplicateAnswer(a).
        const auto answers = [](std::initializer_list<DuplicateAnswer> list) {
            QList<int> values;
            for (DuplicateAnswer a : list)
                values << int(a);
            return values;
        };
        // One ReplaceAll on N-1 replaces all 30 without further questions.
        QTest::newRow("Ja, alle") << answers({DuplicateAnswer::ReplaceAll}) << 1 << 30;
        QTest::newRow("Nein, alle") << answers({DuplicateAnswer::KeepAll}) << 1 << 0;
        // N-1 is replaced, then KeepAll on N-2 keeps the other 29 unasked: 2 questions, 1
        // imported.
        QTest::newRow("Ja, then Nein, alle") << answers({DuplicateAnswer::Replace, DuplicateAnswer::KeepAll}) << 2 << 1;
        // N-1 is kept, then ReplaceAll on N-2 replaces N-2 to N-30: 2 questions, 29 imported.
        QTest::newRow("Nein, then Ja, alle") << answers({DuplicateAnswer::Keep, DuplicateAnswer::ReplaceAll}) << 2 << 29;
    }
    void duplicatesAnsweredForAll()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(int, imported);
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        installTestTexts(*dm);
        QTemporaryDir docs;
        QStringList numbers;
        for (int i = 1; i <= 30; ++i)
            numbers << QStringLiteral("N-%1").arg(i);
        QString first = writeDocument(docs.path(), QStringLiteral("first.xml"), numbers);
        {
            QFile doc(first);
            QVERIFY(doc.open(QIODevice::ReadWrite));
            // QByteArray::replace changes every "</KA>", so all 30 truckloads carry the customer
            // that the question must name.
            QByteArray xml = doc.readAll().replace("</KA>", "</KA><KKU><KU_NAME>Sägewerk Huber</KU_NAME></KKU>");
            // Empties the file before the longer text is written, so no part of the old text is
            // left.
            doc.resize(0);
            doc.write(xml);
        }
        {
            RecordingFeedback feedback;
            ImportRun earlier(*dm, feedback);
            earlier.setClock([this] { return fixedTime(); });
            QVERIFY(earlier.run([&] { earlier.ImportFile(first); }));
        }
        RecordingFeedback feedback;
        // Answers are used in the order the questions come; once the queue is empty, all later
        // questions are unanswered.
        for (int a : answers)
            feedback.duplicateChoices.enqueue(DuplicateAnswer(a));
        ImportRun run(*dm, feedback);
        run.setClock([this] { return fixedTime(); });
        QVERIFY(run.run([&] { run.ImportFile(writeDocument(docs.path(), QStringLiteral("second.xml"), numbers)); }));
        QCOMPARE(feedback.questions.size(), questions);
        // The first question is about N-1 and names the earlier file and customer, shown as
        // "Kunde: Sägewerk Huber".
        QCOMPARE(feedback.questions.first(),
                 QStringLiteral("Fuhr Nummer N-1 wurde am 05.03.2024 13:45 übernommen.\n"
                                "Gespeichert mit der Datei [first.xml], Kunde: Sägewerk Huber\n"
                                "Sollen die alte Daten gelöscht werden?"));
        QCOMPARE(run.summaryText(),
                 QStringLiteral("Information:\n\nDatei [second.xml] wurde mit %1-Fuhr(en) importiert.").arg(imported));
        // Whatever the answers, each of the 30 numbers is stored once: a replacement removes the
        // old row and a kept one adds nothing.
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 30);
    }

    // Where a run stands: document n of the documents known (an archive counts once until opened),
    // truckload n of the document's; the time still needed once enough of the run is done.
    void runProgressOverDocumentsAndArchives()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        installTestTexts(*dm);
        QTemporaryDir docs;
        QDir().mkpath(docs.filePath(QStringLiteral("in")));
        writeDocument(docs.filePath(QStringLiteral("in")), QStringLiteral("a.xml"), {"A-1", "A-2", "A-3"});
        QTemporaryDir zipped;
        // b.xml and c.xml are written outside "in", so the folder holds only a.xml and z.zip.
        const QString b = writeDocument(zipped.path(), QStringLiteral("b.xml"), {"B-1"});
        const QString c = writeDocument(zipped.path(), QStringLiteral("c.xml"), {"C-1", "C-2"});
        QFile bf(b), cf(c);
        QVERIFY(bf.open(QIODevice::ReadOnly) && cf.open(QIODevice::ReadOnly));
        QVERIFY(writeZip(docs.filePath(QStringLiteral("in/z.zip")), {{"b.xml", bf.readAll()}, {"c.xml", cf.readAll()}}));
        RecordingFeedback feedback;
        ImportRun run(*dm, feedback);
        QVERIFY(run.run([&] { run.ImportPaths({docs.filePath(QStringLiteral("in"))}, false); }));
        // Archives first: the archive's two documents take its one place (two planned, three known once
        // it is open), then the folder's document.
        QCOMPARE(feedback.runProgress,
                 QStringList({"Datei 1 von 3", "Datei 1 von 3, Fuhre 1 von 1", "Datei 2 von 3", "Datei 2 von 3, Fuhre 1 von 2",
                              "Datei 2 von 3, Fuhre 2 von 2", "Datei 3 von 3", "Datei 3 von 3, Fuhre 1 von 3",
                              "Datei 3 von 3, Fuhre 2 von 3", "Datei 3 von 3, Fuhre 3 von 3"}));
    }
    // Row by row: after 1.5 s no estimate is given yet; at 1% done none either; 10 s for half
    // leaves 10 s; 60 s for a quarter means 240 s in all, so 180 s, shown as 3 minutes; 58 s for
    // half leaves 58 s, shown as "1 Minute"; when everything is done, the text is empty.
    void remainingTime_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("too early") << qint64(1500) << 0.5 << QString();
        QTest::newRow("too little done") << qint64(60000) << 0.01 << QString();
        QTest::newRow("half in ten seconds") << qint64(10000) << 0.5 << "noch etwa 10 Sekunden";
        QTest::newRow("a quarter in a minute") << qint64(60000) << 0.25 << "noch etwa 3 Minuten";
        QTest::newRow("almost a minute") << qint64(58000) << 0.5 << "noch etwa 1 Minute";
        QTest::newRow("done") << qint64(60000) << 1.0 << QString();
    }
    void remainingTime()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(remainingTimeText(elapsedMs, fraction), text);
        // Half of the second of four documents is three eighths of the run.
        QCOMPARE(RunProgress({2, 4, 3, 4}).fraction(), 0.375);
    }

    void duplicates()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(QStringList, stored);
        QFETCH(int, imported);
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        installTestTexts(*dm);
        QTemporaryDir docs;
        // An empty first list means no earlier run; the duplicate can then only come from
        // second.xml itself.
        if (!first.isEmpty()) {
            RecordingFeedback feedback;
            ImportRun earlier(*dm, feedback);
            earlier.setClock([this] { return fixedTime(); });
            QVERIFY(earlier.run([&] { earlier.ImportFile(writeDocument(docs.path(), QStringLiteral("first.xml"), first)); }));
        }
        RecordingFeedback feedback;
        for (bool a : answers)
            feedback.duplicateAnswers.enqueue(a);
        ImportRun run(*dm, feedback);
        run.setClock([this] { return fixedTime(); });
        // StartImport asks the folder question first; the folder also holds first.xml, and the
        // unanswered question must leave it out, or the summary would name two files.
        QVERIFY(run.StartImport(writeDocument(docs.path(), QStringLiteral("second.xml"), second)));
        QCOMPARE(feedback.questions.size(), 1 + questions);   // the folder question comes first
        // The question shows the number trimmed and names the file of the stored truckload:
        // first.xml from the earlier run, or else second.xml itself.
        if (questions > 0)
            QCOMPARE(feedback.questions.at(1),
                     QStringLiteral("Fuhr Nummer %1 wurde am 05.03.2024 13:45 übernommen.\nGespeichert mit der Datei [%2]\n"
                                    "Sollen die alte Daten gelöscht werden?")
                         .arg(second.first().trimmed(), first.isEmpty() ? QStringLiteral("second.xml") : QStringLiteral("first.xml")));
        QCOMPARE(truckloadNumbers(dm->database()), stored);
        QCOMPARE(feedback.summaries.size(), 1);
        QCOMPARE(feedback.summaries.first(),
                 QStringLiteral("Information:\n\nDatei [second.xml] wurde mit %1-Fuhr(en) importiert.").arg(imported));
        // A replaced truckload takes its nodes, values and measurement rows with it.
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from NODE where N_FF_ID not in (select FF_ID from WZXFILE)")), 0);
        // Each truckload written here has one ESTPRO, so there is exactly one measurement row per
        // stored truckload; rows of replaced truckloads must be gone.
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from XMLVERMESSSAGE")), stored.size());
    }

    // The same bytes delivered again (under another name, alone or inside a ZIP) are recognised by their
    // SHA-256: one message each, no duplicate question, nothing stored twice. The original lies in the
    // archive with its hash; a run that rolls back leaves no copy there.
    void sameBytesAgainAreRecognised()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        installTestTexts(*dm);
        QTemporaryDir docs;
        const QString doc = writeDocument(docs.path(), QStringLiteral("same.xml"), {"S1", "S2", "S3"});
        QFile original(doc);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        RecordingFeedback first;
        ImportRun earlier(*dm, first);
        earlier.setClock([this] { return fixedTime(); });
        QVERIFY(earlier.run([&] { earlier.ImportFile(doc); }));
        // The archive path takes its year and month from the fixed clock.
        const QString archived = program.path() + QStringLiteral("Archiv/2024/03/same.xml");
        QFile copy(archived);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        // FF_ARCHIV sits on the file row and holds the path relative to the Archiv folder.
        QCOMPARE(scalar(dm->database(), QStringLiteral("select FF_ARCHIV from WZXFILE where FF_ID=FF_FF_ID")).toString(),
                 QStringLiteral("2024/03/same.xml"));

        // Same bytes under another name; the ZIP below holds them again as inner.xml.
        QVERIFY(QFile::copy(doc, docs.filePath(QStringLiteral("again.xml"))));
        QVERIFY(writeZip(docs.filePath(QStringLiteral("again.zip")), {{QStringLiteral("inner.xml"), bytes}}));
        RecordingFeedback second;
        ImportRun run(*dm, second);
        QVERIFY(run.run([&] {
            run.ImportFile(docs.filePath(QStringLiteral("again.xml")));
            run.ImportArchive(docs.filePath(QStringLiteral("again.zip")));
        }));
        // The content is found as already imported before any duplicate question could arise for
        // S1 to S3.
        QVERIFY(second.questions.isEmpty());
        QCOMPARE(second.alreadyImported.size(), 2);
        QCOMPARE(second.alreadyImported.first(),
                 QStringLiteral("Die Datei again.xml wurde bereits am 05.03.2024 13:45 importiert (als same.xml) und wird "
                                "nicht noch einmal importiert."));
        // Still only the three truckloads of the first run.
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 3);
        // Neither the copy nor the archive of nothing stored stays in the archive.
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy/MM/"));
        QVERIFY(!QFile::exists(program.path() + QStringLiteral("Archiv/") + month + QStringLiteral("again.xml")));
        QVERIFY(!QFile::exists(program.path() + QStringLiteral("Archiv/") + month + QStringLiteral("again.zip")));
        // The check's scratch run reads it all the same.
        RecordingFeedback third;
        ImportRun check(*dm, third);
        // With both switched off, the same bytes go through without a message, and S1 to S3 are
        // stored a second time: 3 + 3 = 6.
        check.setDuplicateCheck(false);
        check.setKeepOriginals(false);
        QVERIFY(check.run([&] { check.ImportFile(docs.filePath(QStringLiteral("again.xml"))); }));
        QVERIFY(third.alreadyImported.isEmpty());
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 6);
    }

    void folderQuestion()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        installTestTexts(*dm);
        QTemporaryDir docs;
        // c.txt is not XML and A.XML has an upper-case extension; the summary shows which of them
        // the folder question takes in.
        writeDocument(docs.path(), QStringLiteral("b.xml"), {"B1", "B2"});
        const QString chosen = writeDocument(docs.path(), QStringLiteral("A.XML"), {"A1"});
        writeDocument(docs.path(), QStringLiteral("c.txt"), {"C1"});
        // An archive (any case of ".zip") whose document is imported before the folder's XML files.
        QVERIFY(writeZip(docs.filePath(QStringLiteral("Z.Zip")),
                         {{QStringLiteral("z.xml"), "<DN><DS><K><KA><FUHR_ID>Z1</FUHR_ID></KA></K><VPRO><ESTPRO/></VPRO></DS></DN>"}}));
        RecordingFeedback feedback;
        // "Ja" to the folder question.
        feedback.folderAnswers.enqueue(true);
        ImportRun run(*dm, feedback);
        QVERIFY(run.StartImport(chosen));
        QCOMPARE(feedback.questions.first(), QStringLiteral("Wollen Sie alle XML- und ZIP-Dateien in diesem Verzeichnis importieren?"));
        // c.txt is left out: 3 documents with 1 + 1 + 2 = 4 truckloads.
        QCOMPARE(feedback.summaries.first(),
                 QStringLiteral("Information:\n\nDatei [z.xml] wurde mit 1-Fuhr(en) importiert.\n"
                                "Datei [A.XML] wurde mit 1-Fuhr(en) importiert.\n"
                                "Datei [b.xml] wurde mit 2-Fuhr(en) importiert.\n\n"
                                "Insgesamt 3-Dateien mit 4-Fuhr(en) importiert."));

        // "Nein" with another extension imports nothing: an empty run and no summary.
        RecordingFeedback other;
        ImportRun second(*dm, other);
        QVERIFY(second.StartImport(docs.filePath(QStringLiteral("c.txt"))));
        QVERIFY(other.summaries.isEmpty());
        // One WZXCHECK row per run started here, the empty second run included.
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from WZXCHECK")), 2);
    }

    void failureLeavesDatabaseAsItWas()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        installTestTexts(*dm);
        QTemporaryDir docs;
        RecordingFeedback first;
        ImportRun earlier(*dm, first);
        // Committed before the trigger exists: K1 and K2 from keep.xml.
        QVERIFY(earlier.StartImport(writeDocument(docs.path(), QStringLiteral("keep.xml"), {"K1", "K2"})));
        // The database refuses the protocol of the second document of the next run.
        QSqlQuery q(dm->database());
        // The trigger fires only after bad.xml's file row has been inserted in the same
        // transaction, so a_good.xml goes through first and only bad.xml's protocol fails.
        QVERIFY(q.exec(QStringLiteral("create trigger refuse before insert on NODE when new.N_NAME='VPRO' and "
                                      "(select count(1) from WZXFILE where FF_FILENAME='bad.xml')>0 "
                                      "begin select raise(abort, 'Datenträger voll'); end")));
        // Snapshot taken after the trigger is created and before the failing run.
        const QString before = dumpImportTables(dm->database());
        RecordingFeedback feedback;
        // "Ja" for K1, so a_good.xml deletes the stored K1 before bad.xml fails; the rollback must
        // bring it back.
        feedback.duplicateAnswers.enqueue(true);
        ImportRun run(*dm, feedback);
        writeDocument(docs.path(), QStringLiteral("a_good.xml"), {"K1"});   // replaces a stored truckload first
        writeDocument(docs.path(), QStringLiteral("bad.xml"), {"X1"});
        const bool committed = run.run([&] {
            run.ImportFile(docs.filePath(QStringLiteral("a_good.xml")));
            run.ImportFile(docs.filePath(QStringLiteral("bad.xml")));
        });
        // The error inside the body makes run return false instead of committing.
        QVERIFY(!committed);
        QCOMPARE(dumpImportTables(dm->database()), before);
        // The originals the failed run copied are gone from the archive again.
        const QString month = program.path() + QStringLiteral("Archiv/") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/"));
        // The month comes from the current date, because none of these runs has a fixed clock;
        // keep.xml was committed and stays.
        QVERIFY(QFile::exists(month + QStringLiteral("keep.xml")));
        QVERIFY(!QFile::exists(month + QStringLiteral("a_good.xml")));
        QVERIFY(!QFile::exists(month + QStringLiteral("bad.xml")));
        // Exactly one error, which carries the database's message.
        QCOMPARE(feedback.errors.size(), 1);
        QVERIFY(feedback.errors.first().contains(QStringLiteral("Datenträger voll")));
        QVERIFY(feedback.summaries.isEmpty());
        // The connection is usable again: the next run commits.
        QVERIFY(q.exec(QStringLiteral("drop trigger refuse")));
        RecordingFeedback again;
        ImportRun next(*dm, again);
        QVERIFY(next.run([&] { next.ImportFile(docs.filePath(QStringLiteral("bad.xml"))); }));
    }

    void incompleteErrorTextsStartNothing()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        // Removes the error text with the highest E_ID, and reloadErrorTexts makes the module see
        // the gap.
        QSqlQuery(dm->database()).exec(QStringLiteral("delete from ERROR where E_ID=(select max(E_ID) from ERROR)"));
        dm->reloadErrorTexts();
        RecordingFeedback feedback;
        ImportRun run(*dm, feedback);
        // The run is refused before it starts: one error and no WZXCHECK row.
        QVERIFY(!run.StartImport(TestProgramFolder::dataFile(QStringLiteral("import/golden/legal_text/a_with.xml"))));
        QCOMPARE(feedback.errors.size(), 1);
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from WZXCHECK")), 0);
    }

    void oneRunAtATime()
    {
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        RecordingFeedback feedback;
        ImportRun run(*dm, feedback);
        bool inner = true;
        // A run started inside a running one returns false at once, while the outer one still
        // commits.
        QVERIFY(run.run([&] { inner = run.run([] {}); }));
        QVERIFY(!inner);
        QCOMPARE(feedback.errors, QStringList{"Es läuft bereits ein Import."});
        // Only the outer run left a WZXCHECK row.
        QCOMPARE(count(dm->database(), QStringLiteral("select count(1) from WZXCHECK")), 1);
    }

    void sampleDocumentsAreClean_data()
    {
        // The family is stored as int and turned back with FormatFamily(family).
        QTest::addColumn<int>("family");
        QTest::newRow("sawmill") << int(FormatFamily::Sawmill);
        QTest::newRow("industrial wood") << int(FormatFamily::IndustrialWood);
    }
    void sampleDocumentsAreClean()
    {
        // Every field present and valid against the delivered code lists: no error, no counter.
        QFETCH(int, family);
        TestProgramFolder program;
        TMainDataModule *dm = program.openDataModule();
        QVERIFY(dm);
        QTemporaryDir docs;
        SampleOptions options;
        options.family = FormatFamily(family);
        options.truckloads = 2;
        options.records = 12;
        // The file takes the default name from SampleOptions.
        QFile file(docs.filePath(options.fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(makeSampleDocument(options));
        // Closed so that all the bytes are written before the import opens the file.
        file.close();
        RecordingFeedback feedback;
        ImportRun run(*dm, feedback);
        QVERIFY(run.run([&] { run.ImportFile(file.fileName()); }));
        const QSqlDatabase db = dm->database();
        QCOMPARE(count(db, QStringLiteral("select count(1) from NODEDATA where ND_ERROR is not null")), 0);
        // Both truckloads have all six error counters at zero.
        QCOMPARE(count(db, QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID and FF_NODEERROR+FF_NICHTVORHANDEN"
                                          "+FF_LEERERROR+FF_GROSSEERROR+FF_FLOATERROR+FF_SUMMEERROR=0")), 2);
        // The two tables are summed so that either family's measurement table is counted: 2
        // truckloads × 12 records = 24.
        QCOMPARE(count(db, QStringLiteral("select count(1) from XMLVERMESSSAGE")) + count(db, QStringLiteral("select count(1) from XMLVERMESSIND")), 24);
    }
};

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_import_run.moc"
