// SPDX-License-Identifier: GPL-3.0-or-later
// The check view over a database filled by the real import: filters and colours, the search, the
// lists keeping each other in step, imports through the window (duplicate answers, "Abbrechen"), and
// files dropped onto the main window.
#include "data/DatabaseAccess.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"
#include "data/SqlRun.h"
#include "grid/widgets/TCCDBGrid.h"
#include "import/ImportRun.h"
#include "import/RecordingFeedback.h"
#include "import/SampleDocument.h"
#include "import/ZipWriter.h"
#include "reports/data/ErrorReport.h"
#include "reports/data/ReportQuery.h"
#include "common/ProgramPaths.h"
#include "shell/widgets/MainForm.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "support/MessageBoxAnswers.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"
#include "ui/widgets/DockedView.h"
#include "ui/widgets/MessageDialogs.h"
#include "views/widgets/CheckForm.h"
#include "views/widgets/WindowImportFeedback.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <memory>

using namespace wzx;
using namespace wzx::test;

namespace {

QStringList columnValues(TQuery *query, const QString &field)
{
    QStringList values;
    query->fetchAll();
    const int index = query->fieldByName(field).index();
    for (int row = 0; row < query->fetchedCount(); ++row)
        values << query->valueAt(row, index).toString();
    return values;
}

QQueue<bool> answersOf(std::initializer_list<bool> answers)
{
    QQueue<bool> queue;
    for (bool answer : answers)
        queue.enqueue(answer);
    return queue;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The complete sawmill document of the golden tests with two values that look like markers but are
// not: one in lower case, one with blanks around it.
QByteArray markerDocument()
{
    QByteArray xml = fileBytes(TestProgramFolder::dataFile(QStringLiteral("import/golden/saege_complete/saege_complete.xml")));
    xml.replace("<Q_FAKT_ID>NV</Q_FAKT_ID>", "<Q_FAKT_ID>nv</Q_FAKT_ID>");
    xml.replace("<PFEILH_WERT>KA</PFEILH_WERT>", "<PFEILH_WERT> KA </PFEILH_WERT>");
    return xml;
}

QByteArray threeTruckloads(const QString &prefix = QStringLiteral("T"), int truckloads = 3, int records = 2)
{
    SampleOptions options;
    options.fileName = QStringLiteral("three.xml");
    options.truckloads = truckloads;
    options.records = records;
    options.truckloadPrefix = prefix;
    return makeSampleDocument(options);
}

// Asks to stop the run once a condition on what the run reports holds.
struct CancellingFeedback : RecordingFeedback
{
    std::function<bool(int panel, const QString &text)> stopAtStatus;
    std::function<bool(int position, int maximum)> stopAtProgress;
    bool stop = false;
    void setStatus(const QString &text, int panel) override
    {
        RecordingFeedback::setStatus(text, panel);
        stop = stop || (stopAtStatus && stopAtStatus(panel, text));
    }
    void setProgress(int position, int maximum, bool visible) override
    {
        stop = stop || (visible && stopAtProgress && stopAtProgress(position, maximum));
    }
    bool cancelRequested() override { return stop; }
};

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

class CheckViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<ScriptedInteraction> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_docs;
    QStringList m_summaries;
    TMainDataModule *m_dm = nullptr;

    QString writeDocument(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_docs->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // An import through the core, as the command line does it; duplicates are replaced.
    qint64 importDirect(const QString &path)
    {
        RecordingFeedback feedback;
        feedback.duplicateAnswers = answersOf({true, true, true, true});
        ImportRun run(*m_dm, feedback);
        if (!run.run([&] { run.ImportFile(path); }))
            return 0;
        return run.runId();
    }

    qlonglong count(const QString &sql) { return scalar(m_dm->database(), sql).toLongLong(); }

    // A shown check view with every run listed and the run dialog closed again.
    std::unique_ptr<TCheck_Form> formWithAllRuns()
    {
        auto form = std::make_unique<TCheck_Form>();
        form->show();
        form->ShowImportRuns();
        if (form->runDialog())
            form->runDialog()->reject();
        return form;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->isValid());
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        m_dialogs = std::make_unique<ScriptedInteraction>();
        m_docs = std::make_unique<QTemporaryDir>();
        m_summaries.clear();
        WindowImportFeedback::setSummaryDisplay([this](QWidget *, const QString &text) { m_summaries << text; });
    }

    void cleanup()
    {
        TCheck_Form::setFileChooser({});
        WindowImportFeedback::setSummaryDisplay({});
        m_dialogs.reset();
        m_docs.reset();
        m_folder.reset();
        m_dm = nullptr;
    }

    // The node and value filters select exactly the rows the colours mark, markers with case and
    // without blanks; the two node filters exclude each other.
    void filtersAgreeWithColours_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QList<int>>("classes");   // error classes the filtered lists hold
        QTest::newRow("Nur Fehler") << QStringLiteral("NurFehler_MI") << QList<int>{1};
        QTest::newRow("Nur NV, KA") << QStringLiteral("NurNVKA_MI") << QList<int>{2, 3};
    }
    void filtersAgreeWithColours()
    {
        QFETCH(QString, box);
        QFETCH(QList<int>, classes);
        QVERIFY(importDirect(writeDocument(QStringLiteral("SAEGE_COMPLETE.xml"), markerDocument())));
        auto form = formWithAllRuns();
        form->alleDatensaetze()->click();   // every value of the truckload, whichever node is current

        // Unfiltered: the error class of every node and value, by id.
        QVERIFY(form->truckloadQuery()->setCurrentRow(0));
        const QStringList allNodes = columnValues(form->nodeQuery(), QStringLiteral("N_ID"));
        const QStringList nodeClasses = columnValues(form->nodeQuery(), QStringLiteral("FEHLER"));
        const QStringList allValues = columnValues(form->valueQuery(), QStringLiteral("ND_ID"));
        const QStringList valueClasses = columnValues(form->valueQuery(), QStringLiteral("FEHLER"));
        const QStringList valueTexts = columnValues(form->valueQuery(), QStringLiteral("ND_VALUE"));
        QVERIFY(valueTexts.contains(QStringLiteral("nv")));
        QVERIFY(valueTexts.contains(QStringLiteral(" KA ")));

        // With "Alle Datansätze" the values are those of the truckload, whichever node is current.
        QVERIFY(form->nodeQuery()->setCurrentRow(form->nodeQuery()->fetchedCount() - 1));
        QCOMPARE(columnValues(form->valueQuery(), QStringLiteral("ND_ID")), allValues);

        auto *checkBox = form->findChild<QCheckBox *>(box);
        QVERIFY(checkBox);
        checkBox->click();
        QVERIFY(form->nodeQuery()->isActive());
        QVERIFY(form->truckloadQuery()->setCurrentRow(0));

        QStringList expectedValues;
        for (int i = 0; i < allValues.size(); ++i) {
            if (classes.contains(valueClasses.at(i).toInt()))
                expectedValues << allValues.at(i);
        }
        QVERIFY(!expectedValues.isEmpty());
        QCOMPARE(columnValues(form->valueQuery(), QStringLiteral("ND_ID")), expectedValues);
        if (classes != QList<int>{1}) {
            for (const QString &text : columnValues(form->valueQuery(), QStringLiteral("ND_VALUE")))
                QVERIFY2(text == QLatin1String("NV") || text == QLatin1String("KA"), qPrintable(text));
        }

        // The node list: with "Nur Fehler" exactly the red nodes; with "Nur NV, KA" the nodes that
        // hold a green or blue value.
        const QStringList nodes = columnValues(form->nodeQuery(), QStringLiteral("N_ID"));
        QVERIFY(!nodes.isEmpty());
        if (classes == QList<int>{1}) {
            QStringList red;
            for (int i = 0; i < allNodes.size(); ++i) {
                if (nodeClasses.at(i) == QLatin1String("1"))
                    red << allNodes.at(i);
            }
            QCOMPARE(nodes, red);
        } else {
            QCOMPARE(columnValues(form->nodeQuery(), QStringLiteral("N_NAME")),
                     (QStringList{QStringLiteral("KA"), QStringLiteral("KFR")}));
        }
    }

    // The error report lists as markers exactly what the check view colours as markers: "nv" is a
    // faulty value (kind 1) and never a marker row, "NV" and "KA" are marker rows only.
    void errorReportFollowsTheMarkerRule()
    {
        QVERIFY(importDirect(writeDocument(QStringLiteral("SAEGE_COMPLETE.xml"), markerDocument())));
        auto form = formWithAllRuns();
        form->alleDatensaetze()->click();
        QVERIFY(form->truckloadQuery()->setCurrentRow(0));
        const QStringList texts = columnValues(form->valueQuery(), QStringLiteral("ND_VALUE"));
        const QStringList classes = columnValues(form->valueQuery(), QStringLiteral("FEHLER"));
        const QStringList names = columnValues(form->valueQuery(), QStringLiteral("ND_NAME"));
        QSet<QString> coloured[4];
        for (int i = 0; i < texts.size(); ++i)
            coloured[classes.at(i).toInt()] << names.at(i) + QLatin1Char('=') + texts.at(i);

        auto report = makeFehlerReportQuery(PrintFamily::Sawmill, m_dm->database());
        report->setParam(QStringLiteral("FF_ID"), form->truckloadQuery()->value(QStringLiteral("FF_ID")));
        report->open();
        QSet<QString> listed[4];
        for (int r = 0; r < report->rowCount(); ++r)
            listed[report->value(r, QStringLiteral("TYP")).toInt()]
                << report->value(r, QStringLiteral("ND_NAME")).toString() + QLatin1Char('=')
                       + report->value(r, QStringLiteral("ND_VALUE")).toString();
        QVERIFY(listed[1].contains(QStringLiteral("Q_FAKT_ID=nv")));
        QCOMPARE(listed[1], coloured[1]);
        QCOMPARE(listed[2] + listed[3], coloured[2] + coloured[3]);
        for (const QString &row : listed[2])
            QVERIFY2(row.endsWith(QLatin1String("=NV")), qPrintable(row));
        for (const QString &row : listed[3])
            QVERIFY2(row.endsWith(QLatin1String("=KA")), qPrintable(row));
    }

    // A database from before the marker index (schema version 1) gets it when it is opened, and the
    // node list with "Nur NV, KA" finds its nodes through it.
    void olderDatabaseGetsTheMarkerIndex()
    {
        QVERIFY(importDirect(writeDocument(QStringLiteral("SAEGE_COMPLETE.xml"), markerDocument())));
        execOrThrow(m_dm->database(), QStringLiteral("drop index NODEDATA_MARKER"));
        execOrThrow(m_dm->database(), QStringLiteral("PRAGMA user_version = 1"));
        m_folder->closeDataModule();
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        QCOMPARE(count(QStringLiteral("PRAGMA user_version")), kSchemaVersion);
        QCOMPARE(count(QStringLiteral("select count(1) from sqlite_master where name='NODEDATA_MARKER'")), 1);
        TQuery plan(m_dm->handle());
        plan.setSql({QStringLiteral("explain query plan ") + CheckQueries::nodeList({.nurNvKa = true}).join(QLatin1Char(' '))});
        plan.setParamValue(QStringLiteral("FF_FF_ID"), 1);
        plan.open();
        QVERIFY2(columnValues(&plan, QStringLiteral("detail")).join(QLatin1Char('|')).contains(QLatin1String("NODEDATA_MARKER")),
                 "the marker filter does not use its index");
    }

    void checkBoxesExcludeEachOtherAndAreStored()
    {
        auto form = std::make_unique<TCheck_Form>();
        form->show();
        form->nurFehler()->click();
        form->alleDatensaetze()->click();
        form->nurNvKa()->click();
        QVERIFY(!form->nurFehler()->isChecked());
        QVERIFY(form->nurNvKa()->isChecked());
        QVERIFY(form->alleDatensaetze()->isChecked());
        // A new window restores what the clicks stored.
        form.reset();
        TCheck_Form again;
        again.show();
        QVERIFY(!again.nurFehler()->isChecked());
        QVERIFY(again.nurNvKa()->isChecked());
        QVERIFY(again.alleDatensaetze()->isChecked());
        QVERIFY(!again.mainPanel()->isVisible());
    }

    // Moving the truckload list moves the node list to the truckload's DS node and the other way round;
    // the value list follows the node.
    void listsKeepInStep()
    {
        QVERIFY(importDirect(writeDocument(QStringLiteral("three.xml"), threeTruckloads())));
        auto form = formWithAllRuns();
        TQuery *trucks = form->truckloadQuery();
        TQuery *nodes = form->nodeQuery();
        QCOMPARE(nodes->value(QStringLiteral("N_NAME")).toString(), QStringLiteral("DN"));
        QVERIFY(trucks->setCurrentRow(2));
        QCOMPARE(nodes->value(QStringLiteral("N_FF_ID")), trucks->value(QStringLiteral("FF_ID")));
        QCOMPARE(nodes->value(QStringLiteral("N_NAME")).toString(), QStringLiteral("DS"));
        QCOMPARE(form->valueQuery()->paramValue(QStringLiteral("XN_ID")), nodes->value(QStringLiteral("N_ID")));

        const int firstOfSecond = nodes->findRow(QStringLiteral("N_FF_ID"), trucks->valueAt(1, trucks->fieldByName(QStringLiteral("FF_ID")).index()));
        QVERIFY(firstOfSecond > 0);
        QVERIFY(nodes->setCurrentRow(firstOfSecond + 3));
        QCOMPARE(trucks->currentRow(), 1);
        QCOMPARE(form->valueQuery()->paramValue(QStringLiteral("XN_ID")), nodes->value(QStringLiteral("N_ID")));

        // "Feld" shows a log node's STK_ID, and nothing for the other nodes.
        const int estpro = nodes->findRow(QStringLiteral("N_NAME"), QStringLiteral("ESTPRO"), TQuery::NoOptions, firstOfSecond);
        QVERIFY(estpro > 0);
        const qint64 estproId = nodes->valueAt(estpro, nodes->fieldByName(QStringLiteral("N_ID")).index()).toLongLong();
        const QString stkId = scalar(m_dm->database(), QStringLiteral("select ND_VALUE from NODEDATA where ND_N_ID=%1 and ND_NAME='STK_ID'").arg(estproId)).toString();
        QVERIFY(!stkId.isEmpty());
        const int feld = form->nodeGrid()->columnOfField(QStringLiteral("COLINDEX_ERKLERUNG"));
        QCOMPARE(form->nodeGrid()->cellText(estpro, feld), stkId);
        QCOMPARE(form->nodeGrid()->cellText(0, feld), QString());

        // The lists show the grid's status bar: the rows counted, the marks, the position.
        bool statusShown = false;
        for (QLabel *label : form->nodeGrid()->findChildren<QLabel *>()) {
            if (label->text() == form->nodeGrid()->statusText(1) && !label->parentWidget()->isHidden())
                statusShown = true;
        }
        QVERIFY(statusShown);
    }

    void searchFindsTruckload_data()
    {
        QTest::addColumn<bool>("afterWindowImport");
        QTest::addColumn<QString>("number");
        QTest::newRow("lists closed") << false << QStringLiteral("T2");
        // After an import the run list holds only the new run: the search widens it first.
        QTest::newRow("after an import of another run") << true << QStringLiteral("T2");
        // File rows carry "???" too: the search finds a truckload without number, not a file row.
        QTest::newRow("a truckload without number") << false << QStringLiteral("???");
    }
    void searchFindsTruckload()
    {
        QFETCH(bool, afterWindowImport);
        QFETCH(QString, number);
        QVERIFY(importDirect(writeDocument(QStringLiteral("three.xml"), threeTruckloads())));
        const QString gaps = TestProgramFolder::dataFile(QStringLiteral("import/golden/structure_gaps/gaps.xml"));
        QVERIFY(importDirect(writeDocument(QStringLiteral("gaps.xml"), fileBytes(gaps))));
        const QString wanted = QStringLiteral(" from WZXFILE where FF_ID<>FF_FF_ID and FF_FUHRNUMMER='%1'").arg(number);
        const qint64 truckId = count(QStringLiteral("select min(FF_ID)") + wanted);
        const qint64 runId = count(QStringLiteral("select FF_FC_ID from WZXFILE where FF_ID=%1").arg(truckId));
        QVERIFY(truckId > 0);
        TCheck_Form form;
        form.show();
        if (afterWindowImport) {
            m_dialogs->answers = answersOf({false});   // not the whole folder
            QVERIFY(form.ImportChosenFile(writeDocument(QStringLiteral("other.xml"), threeTruckloads(QStringLiteral("X")))));
            QCOMPARE(form.runQuery()->recordCount(), 1);
        }
        form.fnEdit()->setText(number);
        QTest::keyClick(form.fnEdit(), Qt::Key_Return);
        QVERIFY(m_dialogs->errors.isEmpty());
        QVERIFY(form.mainPanel()->isVisible());
        QCOMPARE(form.runQuery()->value(QStringLiteral("FC_ID")).toLongLong(), runId);
        QCOMPARE(form.truckloadQuery()->value(QStringLiteral("FF_ID")).toLongLong(), truckId);
        QCOMPARE(form.truckloadQuery()->value(QStringLiteral("FF_FUHRNUMMER")).toString(), number);
    }

    void searchNotFound()
    {
        QVERIFY(importDirect(writeDocument(QStringLiteral("three.xml"), threeTruckloads())));
        auto form = formWithAllRuns();
        QVERIFY(form->truckloadQuery()->setCurrentRow(1));
        form->fnEdit()->setText(QStringLiteral("T99"));
        form->searchButton()->click();
        QCOMPARE(m_dialogs->errors, QStringList{QStringLiteral("Fuhrnummer: T99 wurde nicht gefunden!")});
        QCOMPARE(form->truckloadQuery()->currentRow(), 1);
    }

    // A whole import through the window's interface, the second time with each answer to the
    // duplicate question.
    void windowImportAnswersDuplicates_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("newTruckloads");
        QTest::newRow("Ja: the old truckloads are replaced") << true << 3;
        QTest::newRow("Nein: the truckloads are skipped") << false << 0;
    }
    void windowImportAnswersDuplicates()
    {
        QFETCH(bool, replace);
        QFETCH(int, newTruckloads);
        const QString path = writeDocument(QStringLiteral("three.xml"), threeTruckloads());
        TCheck_Form::setFileChooser([&path](QWidget *) { return path; });
        TCheck_Form form;
        form.show();
        m_dialogs->answers = answersOf({false});
        form.StartImport();
        QCOMPARE(m_summaries.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 3);

        // The identical file again: recognised by its hash, one message instead of a question per truckload.
        m_dialogs->questions.clear();
        m_dialogs->informations.clear();
        m_dialogs->answers = answersOf({false});
        form.StartImport();
        QCOMPARE(m_dialogs->questions.size(), 1);   // the folder question
        QCOMPARE(m_dialogs->informations.size(), 1);
        QVERIFY(m_dialogs->informations.first().startsWith(QStringLiteral("Die Datei three.xml wurde bereits am ")));
        QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 3);

        // The same truckloads in a new delivery (other bytes): the duplicate question per truckload.
        {
            QFile again(path);
            QVERIFY(again.open(QIODevice::Append));
            again.write("\n");
        }
        m_dialogs->questions.clear();
        m_dialogs->answers = answersOf({false, replace, replace, replace});
        form.StartImport();
        QCOMPARE(m_dialogs->questions.size(), 4);
        QVERIFY(m_dialogs->questions.at(1).startsWith(QStringLiteral("Fuhr Nummer T1 wurde am ")));
        QCOMPARE(m_summaries.size(), 2);
        QCOMPARE(m_summaries.last(), QStringLiteral("Information:\n\nDatei [three.xml] wurde mit %1-Fuhr(en) importiert.").arg(newTruckloads));
        QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 3);

        // The window shows the new run alone, unlocked, with its file current.
        const qint64 newest = count(QStringLiteral("select max(FC_ID) from WZXCHECK"));
        QCOMPARE(form.runQuery()->recordCount(), 1);
        QCOMPARE(form.runQuery()->value(QStringLiteral("FC_ID")).toLongLong(), newest);
        QCOMPARE(form.truckloadQuery()->recordCount(), newTruckloads);
        QVERIFY(form.mainPanel()->isVisible());
        QVERIFY(form.menuBar()->isVisible());
        QVERIFY(!form.progressBar()->isVisible());
        QVERIFY(!form.cancelButton()->isVisible());
        QVERIFY(!form.importRunning());
        QCOMPARE(m_dialogs->busyDepth, 0);
    }

    // A document of 30 truckloads that are all stored already: the real question dialog names the
    // stored file, offers "Ja, alle" beside "Ja" and "Nein" with "Nein" as its default, and one click
    // on "Ja, alle" answers all 30.
    void thirtyDuplicatesAnsweredWithOneClick()
    {
        const QString path = writeDocument(QStringLiteral("thirty.xml"), threeTruckloads(QStringLiteral("T"), 30, 1));
        QVERIFY(importDirect(path));
        {
            // The same truckloads delivered again in other bytes: the same bytes would be recognised as
            // imported before and not read at all.
            QFile again(path);
            QVERIFY(again.open(QIODevice::Append));
            again.write("\n");
        }
        DialogInteraction dialogs;
        ScopedUserInteraction real(&dialogs);
        TCheck_Form::setFileChooser([&path](QWidget *) { return path; });
        TCheck_Form form;
        form.show();
        std::optional<MessageBoxAnswers> boxes(std::in_place, [](const QString &text) {
            return text.startsWith(QStringLiteral("Fuhr Nummer")) ? QStringLiteral("Ja, alle") : QStringLiteral("Nein");
        });
        // The summary comes once the progress and "Abbrechen" are gone; the window on top said where the
        // run stood.
        auto *progressWindow = qobject_cast<ImportProgressWindow *>(form.cancelButton()->window());
        QVERIFY(progressWindow);
        QStringList shownWithSummary;
        WindowImportFeedback::setSummaryDisplay([&](QWidget *, const QString &text) {
            m_summaries << text;
            if (progressWindow->isVisible())
                shownWithSummary << QStringLiteral("progress window");
            if (form.progressBar()->isVisible())
                shownWithSummary << QStringLiteral("progress bar");
            if (form.cancelButton()->isVisible())
                shownWithSummary << QStringLiteral("Abbrechen");
        });
        form.StartImport();
        const QList<MessageBoxAnswers::Seen> seen = boxes->seen;
        boxes.reset();
        QCOMPARE(shownWithSummary, QStringList());
        QCOMPARE(progressWindow->runProgressText(), QStringLiteral("Datei 1 von 1, Fuhre 30 von 30"));
        QCOMPARE(seen.size(), 2);   // the folder question, then one duplicate question
        QVERIFY2(seen.at(1).text.startsWith(QStringLiteral("Fuhr Nummer T1 wurde am ")), qPrintable(seen.at(1).text));
        QVERIFY2(seen.at(1).text.contains(QStringLiteral("Gespeichert mit der Datei [thirty.xml]")), qPrintable(seen.at(1).text));
        QCOMPARE(seen.at(1).buttons, (QStringList{"Ja", "Nein", "Ja, alle", "Nein, alle"}));
        QCOMPARE(seen.at(1).defaultButton, QStringLiteral("Nein"));
        QCOMPARE(m_summaries, QStringList{QStringLiteral("Information:\n\nDatei [thirty.xml] wurde mit 30-Fuhr(en) importiert.")});
        QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 30);
    }

    // "Abbrechen" during a run leaves the database file as it was, byte for byte.
    void cancelledRunLeavesDatabaseUnchanged()
    {
        QVERIFY(importDirect(writeDocument(QStringLiteral("three.xml"), threeTruckloads())));
        const QString big = writeDocument(QStringLiteral("big.xml"), threeTruckloads(QStringLiteral("B"), 60, 20));
        m_folder->closeDataModule();
        const QByteArray before = fileBytes(m_folder->databasePath());
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        {
            TCheck_Form form;
            form.show();
            form.ShowImportRuns();
            form.runDialog()->reject();
            const qint64 shownRun = form.runQuery()->value(QStringLiteral("FC_ID")).toLongLong();
            bool sawProgress = false;
            // The run reports from its own thread: "Abbrechen" once its progress is on screen.
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, &form, [&form, &sawProgress, &poll] {
                if (!form.progressBar()->isVisible())
                    return;
                poll.stop();
                sawProgress = form.cancelButton()->isVisible() && form.emptyHint()->isVisible()
                              && form.emptyHint()->text() == TCheck_Form::importingHint();
                form.cancelButton()->click();
            });
            poll.start();
            m_dialogs->answers = answersOf({false});
            QVERIFY(!form.ImportChosenFile(big));
            QVERIFY(sawProgress);
            QCOMPARE(m_dialogs->informations,
                     QStringList{QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert.")});
            QVERIFY(m_summaries.isEmpty());
            // The window shows what it showed before the run.
            QVERIFY(form.mainPanel()->isVisible());
            QCOMPARE(form.runQuery()->value(QStringLiteral("FC_ID")).toLongLong(), shownRun);
        }
        m_folder->closeDataModule();
        QVERIFY(fileBytes(m_folder->databasePath()) == before);
    }

    // The run writes on a thread of its own: while a document of 300 truckloads is imported through
    // the window, a repaint and a click on "Abbrechen" are handled within 0.2 s, and the cancelled run
    // leaves the database file as it was, byte for byte.
    void windowAnswersWhileTheImportRuns()
    {
        const QString big = writeDocument(QStringLiteral("big300.xml"), threeTruckloads(QStringLiteral("W"), 300, 20));
        m_folder->closeDataModule();
        const QByteArray before = fileBytes(m_folder->databasePath());
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        TCheck_Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Paint events of the hint the window shows while the run lasts.
        struct PaintWatch : QObject
        {
            QElapsedTimer *clock = nullptr;
            qint64 paintedAt = -1;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && clock->isValid() && paintedAt < 0)
                    paintedAt = clock->elapsed();
                return false;
            }
        };
        QElapsedTimer repaintClock, clickClock;
        PaintWatch watch;
        watch.clock = &repaintClock;
        form.emptyHint()->installEventFilter(&watch);
        qint64 clickHandledAt = -1;
        bool disabledWhileRunning = false;
        QObject::connect(form.cancelButton(), &QPushButton::clicked, &form, [&] { clickHandledAt = clickClock.elapsed(); });

        // Once the run is well under way (a truckload's values are being read): ask for a repaint, then,
        // once it came, click "Abbrechen" as the user would, through the event queue.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &form, [&] {
            if (!form.importRunning() || !form.progressBar()->isVisible() || form.statusPanel(2)->text().isEmpty())
                return;
            if (!repaintClock.isValid()) {
                disabledWhileRunning = !form.isEnabled() && form.cancelButton()->isEnabled()
                                       && form.cancelButton()->isVisible();
                repaintClock.start();
                form.emptyHint()->update();
                return;
            }
            if (watch.paintedAt >= 0 && !clickClock.isValid()) {
                poll.stop();
                clickClock.start();
                QPushButton *cancel = form.cancelButton();
                const QPointF centre = QRectF(cancel->rect()).center();
                const QPointF global = cancel->mapToGlobal(centre);
                QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                                    Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
        });
        poll.start();
        m_dialogs->answers = answersOf({false});
        QVERIFY(!form.ImportChosenFile(big));
        const qint64 runEndedAfterClick = clickClock.isValid() ? clickClock.elapsed() : -1;
        poll.stop();

        QVERIFY(disabledWhileRunning);
        QVERIFY2(watch.paintedAt >= 0 && watch.paintedAt < 200, qPrintable(QString::number(watch.paintedAt)));
        QVERIFY2(clickHandledAt >= 0 && clickHandledAt < 200, qPrintable(QString::number(clickHandledAt)));
        // Rolled back and the window whole again soon after the click (bounded generously).
        QVERIFY2(runEndedAfterClick >= 0 && runEndedAfterClick < 5000, qPrintable(QString::number(runEndedAfterClick)));
        QCOMPARE(m_dialogs->informations,
                 QStringList{QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert.")});
        QVERIFY(m_summaries.isEmpty());
        QVERIFY(form.isEnabled());
        QVERIFY(!form.cancelButton()->isVisible());
        m_folder->closeDataModule();
        QVERIFY(fileBytes(m_folder->databasePath()) == before);
    }

    // Resting on a node or field name shows its explanation, also in status panel 2; other columns
    // keep the grid's own hint.
    void explanationsAsHints()
    {
        QVERIFY(importDirect(writeDocument(QStringLiteral("three.xml"), threeTruckloads())));
        auto form = formWithAllRuns();
        const QString explanation = m_dm->ExplanationText(QStringLiteral("DN"));
        QVERIFY(!explanation.isEmpty());
        QVERIFY(form->nodeGrid()->showHintForCell(0, 0));
        QCOMPARE(form->nodeGrid()->hintText(), explanation);
        QCOMPARE(form->statusPanel(2)->text(), explanation);
        form->statusPanel(2)->clear();
        form->nodeGrid()->closeHint();
        QVERIFY(!form->nodeGrid()->showHintForCell(0, 2));
        QVERIFY(form->statusPanel(2)->text().isEmpty());
        QVERIFY(form->valueGrid()->showHintForCell(0, 0));
        QCOMPARE(form->valueGrid()->hintText(),
                 m_dm->ExplanationText(form->valueQuery()->valueAt(0, form->valueQuery()->fieldByName(QStringLiteral("ND_NAME")).index()).toString()));
    }

    // "Fuhrinfo A" and "Fuhrinfo B" print the current truckload through the sawmill printouts into
    // the preview; an industrial-wood truckload gets its own truckload printout.
    void printsCurrentTruckload_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("document");
        QTest::newRow("Fuhrinfo A") << QStringLiteral("FuhrinfoA1") << QStringLiteral("saege_complete/saege_complete.xml");
        QTest::newRow("Fuhrinfo B") << QStringLiteral("FuhrinfoB1") << QStringLiteral("saege_complete/saege_complete.xml");
        QTest::newRow("industrial wood") << QStringLiteral("FuhrinfoA1") << QStringLiteral("ind_complete/Ind_Complete.xml");
    }
    void printsCurrentTruckload()
    {
        QFETCH(QString, entry);
        QFETCH(QString, document);
        const QString source = TestProgramFolder::dataFile(QStringLiteral("import/golden/") + document);
        QVERIFY(importDirect(writeDocument(QFileInfo(source).fileName(), fileBytes(source))));
        auto form = formWithAllRuns();
        QVERIFY(!form->truckloadQuery()->isEmpty());
        int pages = -1;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<TReportPreview_Form *>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            pages = preview->pageCount();
            preview->close();
            poll.stop();
        });
        poll.start();
        auto *action = form->findChild<QAction *>(entry);
        QVERIFY(action);
        action->trigger();
        QVERIFY2(m_dialogs->errors.isEmpty(), qPrintable(m_dialogs->errors.join(QLatin1Char('\n'))));
        QVERIFY(pages > 0);
    }

    // Shown on its own with the timer, the window asks for a file as soon as it is on screen;
    // without the timer it is a pure view.
    void shownModally_data()
    {
        QTest::addColumn<bool>("startImport");
        QTest::newRow("Öffnen: with the timer") << true;
        QTest::newRow("Checker: without it") << false;
    }
    void shownModally()
    {
        QFETCH(bool, startImport);
        const QString path = writeDocument(QStringLiteral("three.xml"), threeTruckloads());
        int asked = 0;
        TCheck_Form::setFileChooser([&](QWidget *) {
            ++asked;
            return path;
        });
        m_dialogs->answers = answersOf({false});
        // The window closes itself once it is on screen and whatever the timer started has ended.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *form = qobject_cast<TCheck_Form *>(QApplication::activeModalWidget());
            if (form && form->isVisible() && !form->importRunning() && (!startImport || !m_summaries.isEmpty()))
                form->close();
        });
        closer.start();
        TCheck_Form::ShowModal(nullptr, startImport);
        QCOMPARE(asked, startImport ? 1 : 0);
        QCOMPARE(m_summaries.size(), startImport ? 1 : 0);
    }

    // The main window's "Import" docks the check view and runs the import in it: while it lasts the
    // tree and the tool bar are off and the window does not close; afterwards all is as before.
    void importActionLocksTheMainWindow()
    {
        const QString big = writeDocument(QStringLiteral("big.xml"), threeTruckloads(QStringLiteral("B"), 30, 20));
        TCheck_Form::setFileChooser([&big](QWidget *) { return big; });
        registerBuiltInViews();
        {
            TMain_Form main;
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            bool treeOff = false, bandOff = false, closeRefused = false, dropRefused = false;
            QTimer::singleShot(0, &main, [&] {
                treeOff = !main.tree()->isEnabled();
                bandOff = !main.menuWidget()->isEnabled();
                closeRefused = !main.close();
                // Files dragged onto the window meanwhile are refused, not taken for a second run.
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(big)});
                QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&main, &enter);
                dropRefused = !main.acceptDrops() && !enter.isAccepted();
            });
            // The summary is read with the window whole again.
            bool treeOnAtSummary = false;
            WindowImportFeedback::setSummaryDisplay([&](QWidget *, const QString &text) {
                treeOnAtSummary = main.tree()->isEnabled();
                m_summaries << text;
            });
            m_dialogs->answers = answersOf({false});
            auto *import = main.findChild<QAction *>(QStringLiteral("Import_Action"));
            QVERIFY(import && import->isEnabled());
            import->trigger();
            QCOMPARE(m_summaries.size(), 1);
            QVERIFY(treeOff);
            QVERIFY(bandOff);
            QVERIFY(closeRefused);
            QCOMPARE(m_dialogs->informations, QStringList{WindowLock::closeRefusedText()});
            QVERIFY(dropRefused);
            QVERIFY(treeOnAtSummary);
            QVERIFY(main.acceptDrops());
            QVERIFY(main.isVisible());
            QVERIFY(main.tree()->isEnabled());
            QVERIFY(main.menuWidget()->isEnabled());
            QCOMPARE(main.dockedViewName(), QStringLiteral("Check"));
            QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 30);
        }
        unregisterAllViews();
    }

    // A folder or several dropped paths are one run: a broken document among good ones is reported,
    // keeps its file row with the error, and the run goes on with the next document.
    void severalDocumentsOneRun_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("the folder of a chosen file") << false;
        QTest::newRow("two files and an archive dropped at once") << true;
    }
    void severalDocumentsOneRun()
    {
        QFETCH(bool, dropped);
        const QString first = writeDocument(QStringLiteral("a_first.xml"), threeTruckloads(QStringLiteral("A")));
        const QString broken = writeDocument(QStringLiteral("b_broken.xml"), QByteArray("<DN><DS></DN>"));
        const QString zip = m_docs->filePath(QStringLiteral("c_more.zip"));
        QVERIFY(writeZip(zip, {{QStringLiteral("c_more.xml"), threeTruckloads(QStringLiteral("C"))}}));
        TCheck_Form form;
        form.show();
        if (dropped) {
            form.importPaths({first, broken, zip});
        } else {
            TCheck_Form::setFileChooser([&first](QWidget *) { return first; });
            m_dialogs->answers = answersOf({true});
            form.StartImport();
        }
        QCOMPARE(m_dialogs->questions.size(), dropped ? 0 : 1);
        QCOMPARE(m_dialogs->errors.size(), 1);
        // The broken document: not imported, with the reason in German alone (no parser detail).
        QCOMPARE(m_dialogs->errors.constFirst(),
                 QStringLiteral("Die Datei %1 wurde nicht importiert: Zeile 1, Spalte 11: Start- und End-Tag passen nicht zusammen.")
                     .arg(broken));
        QCOMPARE(m_summaries.size(), 1);
        QVERIFY2(m_summaries.constFirst().endsWith(QStringLiteral("Insgesamt 2-Dateien mit 6-Fuhr(en) importiert.")),
                 qPrintable(m_summaries.constFirst()));
        QVERIFY2(m_summaries.constFirst().contains(QStringLiteral(
                     "Datei [b_broken.xml] wurde nicht importiert: Zeile 1, Spalte 11: Start- und End-Tag passen nicht zusammen.")),
                 qPrintable(m_summaries.constFirst()));
        // The file list of the new run names the broken document with its error.
        QCOMPARE(form.fileQuery()->recordCount(), 3);
        QVERIFY(form.fileQuery()->locate(QStringLiteral("FF_FILENAME"), QStringLiteral("b_broken.xml")));
        QVERIFY(!form.fileQuery()->value(QStringLiteral("FF_ERROR")).toString().isEmpty());
        QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 6);
    }

    // A run that finds no document says so, and the window keeps showing what it showed.
    void nothingFoundIsSaid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errors");
        QTest::newRow("a folder without XML or ZIP files") << QStringLiteral("empty") << 0;
        QTest::newRow("a file of another kind") << QStringLiteral("notes.txt") << 1;
    }
    void nothingFoundIsSaid()
    {
        QFETCH(QString, name);
        QFETCH(int, errors);
        const QString path = m_docs->filePath(name);
        QVERIFY(name.contains(QLatin1Char('.')) ? !writeDocument(name, "x").isEmpty() : QDir(m_docs->path()).mkdir(name));
        TCheck_Form form;
        form.show();
        form.importPaths({path});
        QCOMPARE(m_dialogs->errors.size(), errors);
        QCOMPARE(m_dialogs->informations, QStringList{TCheck_Form::noDocumentText()});
        QVERIFY(m_summaries.isEmpty());
        QVERIFY(!form.mainPanel()->isVisible());
        QVERIFY(form.emptyHint()->isVisible());
        QCOMPARE(form.emptyHint()->text(), TCheck_Form::idleHint());
    }

    // "Abbrechen" during an archive's extraction or in the middle of a folder: the run is rolled back,
    // and what it extracted into the Temp folder goes with it.
    void cancelLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("duringExtraction");
        QTest::newRow("during the extraction of an archive") << true;
        QTest::newRow("in the middle of a folder, its archive extracted") << false;
    }
    void cancelLeavesNothingBehind()
    {
        QFETCH(bool, duringExtraction);
        QVERIFY(importDirect(writeDocument(QStringLiteral("earlier.xml"), threeTruckloads(QStringLiteral("E")))));
        QVERIFY(writeZip(m_docs->filePath(QStringLiteral("archive.zip")),
                         {{QStringLiteral("x1.xml"), threeTruckloads(QStringLiteral("X"))},
                          {QStringLiteral("x2.xml"), threeTruckloads(QStringLiteral("Y"))},
                          {QStringLiteral("x3.xml"), threeTruckloads(QStringLiteral("Z"))}}));
        writeDocument(QStringLiteral("a.xml"), threeTruckloads(QStringLiteral("A")));
        writeDocument(QStringLiteral("b.xml"), threeTruckloads(QStringLiteral("B")));
        QFile::remove(m_docs->filePath(QStringLiteral("earlier.xml")));
        m_folder->closeDataModule();
        const QByteArray before = fileBytes(m_folder->databasePath());
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);

        CancellingFeedback feedback;
        if (duringExtraction) {
            // After the archive's first entry, before its last.
            feedback.stopAtProgress = [](int position, int maximum) { return maximum == 10001 && position > 1 && position < 10001; };
        } else {
            feedback.stopAtStatus = [](int panel, const QString &text) { return panel == 2 && text.endsWith(QStringLiteral("b.xml")); };
        }
        ImportRun run(*m_dm, feedback);
        QVERIFY(!run.run([&] { run.ImportPaths({m_docs->path()}, false); }));
        QVERIFY(feedback.stop);
        QCOMPARE(m_dialogs->informations,
                 QStringList{QStringLiteral("Der Import wurde abgebrochen; die Datenbank ist unverändert.")});
        QVERIFY2(folderEntries(ProgramPaths::tempFolder()).isEmpty(),
                 qPrintable(folderEntries(ProgramPaths::tempFolder()).join(QLatin1Char(' '))));
        m_folder->closeDataModule();
        QVERIFY(fileBytes(m_folder->databasePath()) == before);
        m_dm = m_folder->openDataModule();
    }

    // A ZIP archive dropped onto the main window is imported by the check view, docked for it.
    void droppedArchiveIsImported()
    {
        const QString zip = m_docs->filePath(QStringLiteral("drop.zip"));
        QVERIFY(writeZip(zip, {{QStringLiteral("three.xml"), threeTruckloads()}}));
        registerBuiltInViews();
        TMain_Form main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(zip)});
        QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &drop);
        QTRY_COMPARE(m_summaries.size(), 1);
        QCOMPARE(main.dockedViewName(), QStringLiteral("Check"));
        QCOMPARE(count(QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID")), 3);
        QVERIFY(m_dialogs->questions.isEmpty());   // a dropped archive is no choice of a folder
        unregisterAllViews();
    }
    // A database made by a newer version is open only for reading: "Öffnen" and "Plausibilität prüfen"
    // are not offered and say why; called anyway (a drop, a key), both are refused with the reason.
    void readOnlyDatabaseOffersNoImportOrAudit()
    {
        const QString doc = writeDocument(QStringLiteral("three.xml"), threeTruckloads());
        QVERIFY(importDirect(doc));
        m_folder->closeDataModule();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(m_folder->databasePath());
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm && isReadOnly(*m_dm));
        const qlonglong runs = count(QStringLiteral("select count(1) from WZXCHECK"));
        m_dialogs->informations.clear();
        TCheck_Form form;
        for (const char *name : {"ffnen1", "Plausibilitaet1"}) {
            auto *writing = form.findChild<QAction *>(QLatin1String(name));
            QVERIFY2(writing && !writing->isEnabled(), name);
            QCOMPARE(writing->toolTip(), readOnlyDatabaseText());
        }
        TCheck_Form::setFileChooser([&doc](QWidget *) { return doc; });
        form.StartImport();
        form.AuditStoredTruckloads();
        QCOMPARE(m_dialogs->informations, QStringList(2, readOnlyDatabaseText()));
        QCOMPARE(count(QStringLiteral("select count(1) from WZXCHECK")), runs);
    }
};

QTEST_MAIN(CheckViewTest)
#include "tst_check_view.moc"
