// SPDX-License-Identifier: GPL-3.0-or-later
// What a print says before it starts: the estimate of its truckloads and pages, held to the pages the
// delivered templates really make for truckloads of many and of few logs; and the question before a
// print above the window's limit, whose answer decides whether anything is prepared.
#include "views/SawmillTestData.h"

#include "reports/data/PrintEstimate.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintRun.h"
#include "reports/engine/Report.h"
#include "support/ScriptedInteraction.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

// Built once in initTestCase rather than per test, so every test function reads the same folder:
// four imported truckloads of 100 logs in m_long and four of 8 logs in m_short. No test changes
// the database, so no test depends on the order in which the tests run.
class TestPrintEstimate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Holds the written sawmill documents until they are imported in initTestCase.
    QTemporaryDir m_docs;
    QList<qint64> m_long;    // truckloads of 100 logs
    QList<qint64> m_short;   // truckloads of 8 logs

    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    // Finds the ids of the truckloads whose number starts with prefix. It keeps only rows whose
    // FF_ID differs from FF_FF_ID, the same filter the evaluation list uses. Ordering by FF_ID
    // makes first() the lowest id.
    QList<qint64> truckloadsNumbered(const QString &prefix) const
    {
        QList<qint64> ids;
        SqlRows q = execOrThrow(db(), QStringLiteral("select FF_ID from WZXFILE where FF_ID<>FF_FF_ID and FF_FUHRNUMMER like :P "
                                                     "order by FF_ID"),
                                {{QStringLiteral("P"), prefix + QLatin1Char('%')}});
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }

    // The pages the printout makes, prepared through the engine as the preview prepares them.
    int preparedPages(const PrintRequest &request, QString *error)
    {
        // Stays -1 when the engine fails to prepare the report or the callback is never reached;
        // only a failed prepare fills *error.
        int pages = -1;
        runPrintout(db(), request, [&](const PrintJob &job) {
            reports::Report report;
            if (prepareReport(report, job))
                pages = report.prepared().pageCount();
            else
                *error = report.errorText();
        });
        return pages;
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->isValid());
        QVERIFY(m_folder->openDataModule());
        QVERIFY(m_docs.isValid());
        // The last field is the number of logs per truckload, and "L" and "K" are the number
        // prefixes searched for below. initTestCase checks that the 4 passed to
        // writeSawmillDocument yields four truckloads per prefix.
        SawmillDocument many{QStringLiteral("viele.xml"), QStringLiteral("L"), {QStringLiteral("Kunde A")}, {}, {}, 100};
        SawmillDocument few{QStringLiteral("wenige.xml"), QStringLiteral("K"), {QStringLiteral("Kunde B")}, {}, {}, 8};
        const QStringList paths{writeSawmillDocument(m_docs.path(), many, 4), writeSawmillDocument(m_docs.path(), few, 4)};
        QStringList errors;
        QVERIFY2(importDocuments(*m_folder->dataModule(), paths, &errors), qPrintable(errors.join(QLatin1Char('\n'))));
        m_long = truckloadsNumbered(QStringLiteral("L"));
        m_short = truckloadsNumbered(QStringLiteral("K"));
        QCOMPARE(m_long.size(), 4);
        QCOMPARE(m_short.size(), 4);
    }

    // Two rows for each printout, one with many logs and one with few, named after the catalog's
    // object name.
    void estimateNearThePrint_data()
    {
        QTest::addColumn<Printout>("printout");
        QTest::addColumn<bool>("manyLogs");
        for (Printout p : {Printout::Fuhrauswertung, Printout::Einzelstamm, Printout::Sortiment, Printout::Pruefprotokoll,
                           Printout::FuhrinfoA, Printout::FuhrinfoB, Printout::Fehlerreport, Printout::ImportierteFuhren}) {
            const QByteArray name = catalogEntry(p).objectName.toUtf8();
            QTest::newRow(name + " 100 Stämme") << p << true;
            QTest::newRow(name + " 8 Stämme") << p << false;
        }
    }

    // A quarter off or one page at most: enough to say "etwa", and to ask before thousands of pages.
    void estimateNearThePrint()
    {
        QFETCH(Printout, printout);
        QFETCH(bool, manyLogs);
        const QList<qint64> ids = manyLogs ? m_long : m_short;
        PrintRequest request;
        request.printout = printout;
        request.currentTruckload = ids.first();
        request.markedTruckloads = ids;
        QString error;
        const int real = preparedPages(request, &error);
        QVERIFY2(real > 0, qPrintable(error));
        const PrintEstimate estimate = estimatePrintout(db(), request);
        // Integer division, with a floor of one page. For example, 12 real pages allow an estimate
        // between 9 and 15; 3 real pages give 0, raised to 1, so 2 to 4 pass.
        const int allowed = std::max(1, real / 4);
        QVERIFY2(std::abs(estimate.pages - real) <= allowed,
                 qPrintable(QStringLiteral("geschätzt %1, gedruckt %2").arg(estimate.pages).arg(real)));
        // Only printouts scoped to the marked truckloads must report all four marked truckloads
        // and say "markierte".
        if (catalogEntry(printout).scope == PrintScope::MarkedTruckloads) {
            QCOMPARE(estimate.truckloads, 4);
            QVERIFY(estimate.marked);
        }
    }

    // The rows pin the wording. Pages are rounded to two significant digits (6939 to 6.900, 456 to
    // 460, 3 stays 3), thousands take a dot, one truckload or page is singular, and "markierte"
    // appears only when marked.
    void text_data()
    {
        QTest::addColumn<int>("truckloads");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("text");
        QTest::newRow("viele markierte") << 2313 << true << 6939 << QStringLiteral("2.313 markierte Fuhren, etwa 6.900 Seiten");
        QTest::newRow("eine markierte") << 1 << true << 3 << QStringLiteral("1 markierte Fuhre, etwa 3 Seiten");
        QTest::newRow("eine Seite") << 1 << false << 1 << QStringLiteral("1 Fuhre, etwa 1 Seite");
        QTest::newRow("Hunderte") << 40 << false << 456 << QStringLiteral("40 Fuhren, etwa 460 Seiten");
    }

    void text()
    {
        QFETCH(int, truckloads);
        QFETCH(bool, marked);
        QFETCH(int, pages);
        QFETCH(QString, text);
        PrintEstimate e;
        e.truckloads = truckloads;
        e.marked = marked;
        e.pages = pages;
        QCOMPARE(e.text(), text);
    }

    // Above the limit the user is asked with the estimate: "Nein" prepares nothing, "Ja" prints and
    // hands the estimate to the progress; at the limit nobody is asked.
    void asksBeforeALargePrint()
    {
        // Records each question asked during a print in questions and answers it from the queued
        // answers, in order.
        ScriptedInteraction interaction;
        PrintRequest request;
        request.printout = Printout::Einzelstamm;
        request.currentTruckload = m_long.first();
        request.markedTruckloads = m_long;
        const PrintEstimate estimate = estimatePrintout(db(), request);
        QVERIFY(estimate.pages > 1);
        // One page below the estimate, so this print is just above the limit and must ask.
        request.askAbovePages = estimate.pages - 1;

        int shown = 0;
        PrintJob shownJob;
        const ShowReport show = [&](const PrintJob &job) {
            ++shown;
            shownJob = job;
        };
        interaction.answers.enqueue(false);
        // The "Nein" answer makes runPrintout return false before anything reaches show.
        QVERIFY(!runPrintout(db(), request, show));
        QCOMPARE(shown, 0);
        QCOMPARE(interaction.questions, QStringList{largePrintQuestion(Printout::Einzelstamm, estimate)});
        QVERIFY(interaction.questions.first().startsWith(QStringLiteral("\"Einzelstamm\": 4 markierte Fuhren, etwa ")));

        // "Ja" lets the same request print, and the prepared job carries the estimate's text and
        // page count for the progress display.
        interaction.answers.enqueue(true);
        QVERIFY(runPrintout(db(), request, show));
        QCOMPARE(shown, 1);
        QCOMPARE(shownJob.summary, estimate.text());
        QCOMPARE(shownJob.expectedPages, estimate.pages);

        // A limit equal to the estimate is not exceeded, so the count of questions stays at the
        // two asked by the runs above.
        request.askAbovePages = estimate.pages;
        QVERIFY(runPrintout(db(), request, show));
        QCOMPARE(shown, 2);
        QCOMPARE(interaction.questions.size(), 2);
    }
};

QTEST_MAIN(TestPrintEstimate)
#include "tst_print_estimate.moc"
