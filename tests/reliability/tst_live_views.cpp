// SPDX-License-Identifier: GPL-3.0-or-later
// What one workstation sees when another changes the same database, on a local file and on a
// PostgreSQL server (PostgresTestServer): the sawmill view offscreen in this process, the other
// workstation a real second process (the command-line program's import, or this test program started
// again as a writer that deletes an import file or changes the classes through the data module).
#include "common/ProgramPaths.h"
#include "data/ChangeWatch.h"
#include "data/ClassViews.h"
#include "data/DatabaseLocation.h"
#include "data/MainDataModule.h"
#include "data/SharedChanges.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "SampleFiles.h"
#include "support/CliRun.h"
#include "support/EngineDatabase.h"
#include "support/ScriptedInteraction.h"
#include "ui/widgets/OtherProgramNote.h"
#include "ui/widgets/QualityTab.h"
#include "views/widgets/WzxdatSaegeForm.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

const QString kTruckloadPath = QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE");
// Another program's change shows within two seconds.
constexpr int kWithinMs = 2000;

QString writeDocument(const QTemporaryDir &dir, const QString &name, const QString &prefix, int truckloads)
{
    return writeSampleDocument(dir, name, prefix, truckloads, 5);
}

QStringList listed(TQuery *list)
{
    QStringList numbers;
    if (!list->isActive())
        return numbers;
    list->fetchAll();
    const int column = list->fieldByName(QStringLiteral("FF_FUHRNUMMER")).index();
    for (int row = 0; row < list->fetchedCount(); ++row)
        numbers << list->valueAt(row, column).toString();
    return numbers;
}

// The other workstation's import: the command-line program on the same database.
CliResult importElsewhere(EngineDatabase &db, const QString &document)
{
    return runCli(db.folder().path(), {"--database", db.location(), "import", document});
}

// The other workstation's deletion or class change: this program started again as a writer.
CliResult writeElsewhere(EngineDatabase &db, const QStringList &what)
{
    return runProgram(QCoreApplication::applicationFilePath(),
                      QStringList{"--schreiber", db.folder().path(), db.isServer() ? db.location() : QString()} + what);
}

// The writer: opens the data module as the window program does and makes one change through it.
int writerMain(const QStringList &arguments)
{
    ScriptedInteraction answers;
    ProgramPaths::setProgramFolder(arguments.at(2));
    setDatabaseChoice(arguments.at(3));
    TMainDataModule dm;
    QString message;
    if (!dm.open(&message)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        return 3;
    }
    try {
        const QString what = arguments.at(4);
        if (what == QLatin1String("delete")) {
            const QString number = arguments.at(5);
            const qint64 file = scalar(dm.database(), "select FF_FF_ID from WZXFILE where FF_FUHRNUMMER=:N",
                                       {{"N", number}}).toLongLong();
            dm.DeleteImportFile(file);
        } else if (what == QLatin1String("class")) {
            execOrThrow(dm.database(), "insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values (:N, 200, 299)",
                        {{"N", arguments.at(5)}});
            if (!dm.RebuildClassViews())
                return 4;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 5;
    }
    return 0;
}

} // namespace

class TestLiveViews : public QObject
{
    Q_OBJECT
    QTemporaryDir m_docs;

    struct Workstation
    {
        std::unique_ptr<EngineDatabase> db;
        TMainDataModule *dm = nullptr;
        std::unique_ptr<TWZXDATSAEGE_Form> view;
    };

    // The database of the row's engine with one document of three truckloads, and this workstation's
    // sawmill list on it; null (the test failed) when it cannot be made.
    std::unique_ptr<Workstation> openWorkstation()
    {
        QFETCH(QString, engine);
        auto w = std::make_unique<Workstation>();
        w->db = std::make_unique<EngineDatabase>(engine);
        if (!w->db->isValid()) {
            QTest::qFail(qPrintable(w->db->why()), __FILE__, __LINE__);
            return nullptr;
        }
        const CliResult first = importElsewhere(*w->db, writeDocument(m_docs, "first.xml", "A", 3));
        w->dm = first.exitCode == 0 ? w->db->openDataModule() : nullptr;
        if (!w->dm || !ChangeWatch::of(w->dm) || !ChangeWatch::of(w->dm)->isWatching()) {
            QTest::qFail(qPrintable("no watched database: " + first.err), __FILE__, __LINE__);
            return nullptr;
        }
        w->view = std::make_unique<TWZXDATSAEGE_Form>();
        w->view->resize(900, 600);
        w->view->show();
        w->view->enterPath({kTruckloadPath, false, false});
        if (listed(w->view->activeTruckloadList()).size() != 3) {
            QTest::qFail("the list does not show the three truckloads", __FILE__, __LINE__);
            return nullptr;
        }
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("WZX_CLI")));
        ChangeWatch::setWanted(true);   // as the window application does
    }

    void importElsewhereShowsWithinTwoSeconds_data() { EngineDatabase::addEngineRows(); }
    // The user only looks: the list reads the new truckload at once and keeps its current row, and a
    // change this program makes itself is read once, not again when the database shows it.
    void importElsewhereShowsWithinTwoSeconds()
    {
        const auto w = openWorkstation();
        if (!w)
            return;
        TQuery *list = w->view->activeTruckloadList();
        const QString current = listed(list).at(1);
        list->setCurrentRow(1);

        const CliResult import = importElsewhere(*w->db, writeDocument(m_docs, "second.xml", "B", 1));
        QVERIFY2(import.exitCode == 0, qPrintable(import.err));
        QTRY_VERIFY_WITH_TIMEOUT(listed(list).size() == 4, kWithinMs);
        QCOMPARE(list->value(QStringLiteral("FF_FUHRNUMMER")).toString(), current);
        QVERIFY(!w->view->findChild<OtherProgramNote *>()->isVisible());

        // This program's own change: announced once by the program, not again by the watch.
        QSignalSpy own(w->dm, &TMainDataModule::importedDataChanged);
        QSignalSpy elsewhere(ChangeWatch::of(w->dm), &ChangeWatch::dataChanged);
        w->dm->DeleteImportFile(scalar(w->dm->database(), "select FF_FF_ID from WZXFILE where FF_FUHRNUMMER like 'B%'").toLongLong());
        QCOMPARE(listed(list).size(), 3);
        QTest::qWait(3 * ChangeWatch::kIntervalMs);
        QCOMPARE(own.size(), 1);
        QCOMPARE(elsewhere.size(), 0);
    }

    void workingUserIsToldInstead_data() { EngineDatabase::addEngineRows(); }
    // The user has marked rows: the list stays as the user marked it and says that there is news; F5
    // reads it, keeping the marks.
    void workingUserIsToldInstead()
    {
        const auto w = openWorkstation();
        if (!w)
            return;
        TQuery *list = w->view->activeTruckloadList();
        TCCDBGrid *grid = w->view->activeTruckloadGrid();
        grid->setRowMarked(0, true);
        grid->setRowMarked(2, true);
        const QStringList marked = grid->markedKeys();
        auto *note = w->view->findChild<OtherProgramNote *>();

        QVERIFY(importElsewhere(*w->db, writeDocument(m_docs, "third.xml", "C", 2)).exitCode == 0);
        QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), kWithinMs);
        QCOMPARE(note->text(), QStringLiteral("Neue Daten von einem anderen Arbeitsplatz – F5 zum Aktualisieren"));
        QCOMPARE(listed(list).size(), 3);
        QCOMPARE(grid->markedKeys(), marked);
        // The picture of the documentation, when asked for.
        if (const QString picture = qEnvironmentVariable("WZX_NOTE_SCREENSHOT"); !picture.isEmpty() && !w->db->isServer())
            QVERIFY(w->view->grab().save(picture, "PNG"));

        w->view->refresh();   // F5 of the main window
        QCOMPARE(listed(list).size(), 5);
        QCOMPARE(grid->markedKeys(), marked);
        QVERIFY(!note->isVisible());
    }

    void deletedElsewhereDisappears_data() { EngineDatabase::addEngineRows(); }
    // The truckload the user looks at is deleted by the other workstation: it goes from the list without
    // an error, and the list stands on a truckload that is still there.
    void deletedElsewhereDisappears()
    {
        const auto w = openWorkstation();
        if (!w)
            return;
        QVERIFY(importElsewhere(*w->db, writeDocument(m_docs, "gone.xml", "D", 1)).exitCode == 0);
        TQuery *list = w->view->activeTruckloadList();
        QTRY_VERIFY_WITH_TIMEOUT(listed(list).size() == 4, kWithinMs);
        ScriptedInteraction answers;
        QVERIFY(list->locate(QStringLiteral("FF_FUHRNUMMER"), listed(list).filter("D").first()));

        const CliResult deleted = writeElsewhere(*w->db, {"delete", listed(list).filter("D").first()});
        QVERIFY2(deleted.exitCode == 0, qPrintable(deleted.err));
        QTRY_VERIFY_WITH_TIMEOUT(listed(list).size() == 3, kWithinMs);
        QVERIFY(listed(list).filter("D").isEmpty());
        QVERIFY(!list->value(QStringLiteral("FF_FUHRNUMMER")).toString().isEmpty());
        QVERIFY(answers.errors.isEmpty());
    }

    void classesChangedElsewhere_data() { EngineDatabase::addEngineRows(); }
    // The other workstation adds a class: the quality tab here shows its columns without a restart and
    // without an error.
    void classesChangedElsewhere()
    {
        const auto w = openWorkstation();
        if (!w)
            return;
        ScriptedInteraction answers;
        w->view->PC()->setCurrentWidget(w->view->page(QStringLiteral("QualStk_Sheet")));
        QualityTab *tab = w->view->qualityTab();
        QCOMPARE(tab->unavailableReason(), QString());
        QVERIFY(!tab->sumLabelNames().contains("fm_Neu"));

        const CliResult changed = writeElsewhere(*w->db, {"class", "Neu"});
        QVERIFY2(changed.exitCode == 0, qPrintable(changed.err));
        QTRY_VERIFY_WITH_TIMEOUT(tab->sumLabelNames().contains("fm_Neu"), kWithinMs);
        QCOMPARE(tab->unavailableReason(), QString());
        QVERIFY(answers.errors.isEmpty());
    }

    void editOfARowDeletedElsewhere_data() { EngineDatabase::addEngineRows(); }
    // A row the user edits is deleted by another workstation meanwhile: saving says so in German and
    // keeps the row in editing with what the user typed.
    void editOfARowDeletedElsewhere()
    {
        QFETCH(QString, engine);
        EngineDatabase db(engine);
        QVERIFY2(db.isValid(), qPrintable(db.why()));
        TMainDataModule *dm = db.openDataModule();
        QVERIFY(dm);
        execOrThrow(dm->database(), "insert into WERKSLAENGE (WL_NAME, WL_VON, WL_BIS) values ('Kurz', 10, 20)");
        TQuery lengths(dm->handle());
        lengths.setSql({"select WL_ID, WL_NAME, WL_VON, WL_BIS from WERKSLAENGE"});
        lengths.open();
        lengths.edit();
        lengths.setValue(QStringLiteral("WL_NAME"), QStringLiteral("Lang"));

        const CliResult deleted = runCli(db.folder().path(), {"--database", db.location(), "sql", "delete from WERKSLAENGE"});
        QVERIFY2(deleted.exitCode == 0, qPrintable(deleted.err));
        try {
            lengths.post();
            QFAIL("the post of a deleted row went through");
        } catch (const SqlError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Die Zeile wurde nicht gefunden: sie wurde inzwischen gelöscht, "
                                                                 "vielleicht an einem anderen Arbeitsplatz. Die Änderung ist "
                                                                 "nicht gespeichert."));
        }
        QVERIFY(lengths.isEditing());
        QCOMPARE(lengths.value(QStringLiteral("WL_NAME")).toString(), QStringLiteral("Lang"));
    }

    void emptiedElsewhere_data() { EngineDatabase::addEngineRows(); }
    // Emptying a server database asks with the number of other workstations connected to it (a
    // command-line program holds a connection meanwhile); on a file it says nothing more. Another
    // workstation's emptying shows as the empty list here, marks or not.
    void emptiedElsewhere()
    {
        const auto w = openWorkstation();
        if (!w)
            return;
        QProcess other;
        auto stop = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        if (w->db->isServer()) {
            other.setStandardInputFile(QProcess::nullDevice());
            other.start(qEnvironmentVariable("WZX_CLI"), {"--home", w->db->folder().path(), "--database", w->db->location(),
                                                          "sql", "select pg_sleep(300) as S"});
            // Generous: a sanitizer build starts slowly beside other tests.
            QTRY_COMPARE_WITH_TIMEOUT(otherProgramsConnected(w->dm->handle()), 1, 120000);
        }
        {
            ScriptedInteraction answers;
            answers.answers << false;
            w->dm->EmptyDatabase({}, {});
            QCOMPARE(answers.questions.size(), 1);
            const QString others = w->db->isServer()
                ? QStringLiteral("1 weiterer Arbeitsplatz ist verbunden; seine Listen zeigen danach die leere Datenbank.\n")
                : QString();
            QVERIFY2(answers.questions.first().startsWith(others + "Das Entleeren löscht 3 Fuhren"),
                     qPrintable(answers.questions.first()));
        }

        stop.dismiss();
        other.kill();
        other.waitForFinished();
        w->view->activeTruckloadGrid()->setRowMarked(1, true);
        const CliResult emptied = runCli(w->db->folder().path(), {"--database", w->db->location(), "empty", "--yes"});
        QVERIFY2(emptied.exitCode == 0, qPrintable(emptied.err));
        QTRY_VERIFY_WITH_TIMEOUT(listed(w->view->activeTruckloadList()).isEmpty(), kWithinMs);
        QVERIFY(!w->view->findChild<OtherProgramNote *>()->isVisible());
    }
};

int main(int argc, char *argv[])
{
    if (argc > 4 && qstrcmp(argv[1], "--schreiber") == 0) {
        QCoreApplication app(argc, argv);
        return writerMain(app.arguments());
    }
    QApplication app(argc, argv);
    TestLiveViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_views.moc"
