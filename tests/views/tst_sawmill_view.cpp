// SPDX-License-Identifier: GPL-3.0-or-later
// The sawmill protocol view offscreen over documents imported by the real import run: both list modes
// at their tree paths, the filter bars, the tabs and which queries run, check mode, the error report,
// the quality tab's sums against the measurement rows, deleting an import and printing the chosen
// truckloads.
#include "data/ClassViews.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "grid/widgets/TCCDBGrid.h"
#include "masterdata/ModalAnswer.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "reports/data/SawmillPrintData.h"
#include "shell/widgets/MainForm.h"
#include "support/ScriptedInteraction.h"
#include "views/SawmillTestData.h"
#include "views/widgets/ErrorReportTab.h"
#include "views/widgets/ProtocolFilterBar.h"
#include "common/UserSettings.h"
#include "support/SessionMemory.h"
#include "ui/widgets/QualityTab.h"
#include "views/widgets/WzxdatSaegeForm.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

const QString kImportPath = QStringLiteral("Import.Alle.WZXDAT-SAEGE");
const QString kTruckloadPath = QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE");

// Collects the captions of the grid's visible columns in column order, so the tests compare what a
// user sees and not the hidden helper columns a grid may also carry.
QStringList visibleCaptions(TCCDBGrid *grid)
{
    QStringList captions;
    for (const TColumn &c : grid->columns()) {
        if (c.visible)
            captions << c.caption;
    }
    return captions;
}

// Calls fetchAll first so that fetchedCount covers every row and not just the first fetched batch.
// It looks up the column index once by field name and returns each row's value as a string, in the
// query's own order.
QStringList values(TQuery *q, const QString &field)
{
    q->fetchAll();
    QStringList out;
    const int c = q->fieldByName(field).index();
    for (int r = 0; r < q->fetchedCount(); ++r)
        out << q->valueAt(r, c).toString();
    return out;
}

// Switching PC's current page is what the view reacts to: the tests rely on that change opening
// the newly shown tab's queries and closing those of the hidden one.
void showTab(TWZXDATSAEGE_Form &view, const QString &sheet) { view.PC()->setCurrentWidget(view.page(sheet)); }

// Moves the list the view currently shows truckloads in to the row with that truckload number.
// Because QVERIFY returns from this helper only, a failed locate is recorded while the calling
// test goes on.
void chooseTruckload(TWZXDATSAEGE_Form &view, const QString &number)
{
    QVERIFY(view.activeTruckloadList()->locate(QStringLiteral("FF_FUHRNUMMER"), number));
}

// Formats a volume with three decimals and a decimal comma, for example 12.5 becomes "12,500",
// which is how the quality tab's sum labels show volumes.
QString germanVolume(double value) { return QString::number(value, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')); }

} // namespace

// Each test function gets a fresh program folder and data module from init(), with both documents
// already imported, and loses them again in cleanup().
class TestSawmillView : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> m_folder;
    // Created once with the test object, so every test function writes its documents into the same
    // directory.
    QTemporaryDir m_docs;
    TMainDataModule *m_dm = nullptr;
    // Scripted replies and records: tests queue answers (true or false) before a delete, then
    // check the questions that were asked and that no errors or informations were reported.
    std::unique_ptr<ScriptedInteraction> m_answers;

    // Only valid between init() and cleanup(), while m_dm points at the current folder's data
    // module.
    QSqlDatabase db() const { return m_dm->database(); }

private slots:
    // Two documents: A with three truckloads of two customers, faulty qualities in logs 2 and 3 of A1
    // and markers in a mandatory and an optional field of every truckload; B with two truckloads.
    void init()
    {
        // A new folder for every test, so each test starts from the same freshly imported data and
        // no earlier deletions carry over.
        m_folder = std::make_unique<TestProgramFolder>();
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
        m_answers = std::make_unique<ScriptedInteraction>();
        // The tests later expect four measurement rows for A1 and three for B1. The time "235900"
        // is what A3 later shows as 23:59.
        SawmillDocument a{"saege_a.xml", "A", {"Sägewerk Öhler", "Holz Maier", "Sägewerk Öhler"},
                          {"20240110", "20240115", "20240120"}, {"061500", "070000", "235900"}, 4};
        // The upper-case file name with an umlaut is what the import filter test matches
        // case-insensitively with "säge", while "saege_a.xml" does not match.
        SawmillDocument b{"SÄGE_B.xml", "B", {"Holz Maier"}, {"20240301", "20240302"}, {"080000"}, 3};
        // Document A is written with three truckloads, then rewritten in place before any import
        // reads it.
        QString pathA = writeSawmillDocument(m_docs.path(), a, 3);
        QFile file(pathA);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        // replaceEach hands the listed values out to successive occurrences. The two "ZZ" values
        // land in logs 2 and 3 of A1, which the error report later shows as one row with positions
        // "2,3".
        xml = replaceEach(xml, QStringLiteral("Q_REG_ID"), {"A", "ZZ", "ZZ", "B"});
        // The markers checked later: FUHR_INFO gives error code 3 (shown blue in "Allgemein") and
        // KU_LFSCHNR gives error code 2 on the "Kunde" tab.
        xml = replaceEach(xml, QStringLiteral("FUHR_INFO"), {"NV"});
        xml = replaceEach(xml, QStringLiteral("KU_LFSCHNR"), {"NV"});
        // Truncate matters because the replaced values change the file's length; without it, bytes
        // of the old content could remain at the end.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();
        // Both documents go through the real import run in one call; if it fails, the test
        // function stops in init().
        QVERIFY(importDocuments(*m_dm, {pathA, writeSawmillDocument(m_docs.path(), b, 2)}));
    }
    void cleanup()
    {
        // Teardown runs in the reverse order of init(): the scripted answers go first, then the
        // folder that opened the data module.
        m_answers.reset();
        m_folder.reset();
    }

    // The main window docks one and the same view widget for both tree paths and only switches its
    // mode. The actions and the columns follow that mode.
    void dockedAtBothPaths()
    {
        // Registers the built-in views, so that the navigation below can resolve the path to the
        // view named WZXDAT-SAEGE.
        registerBuiltInViews();
        TMain_Form form;
        form.NavigateTo(kImportPath, -1);
        QCOMPARE(form.dockedViewName(), QStringLiteral("WZXDAT-SAEGE"));
        auto *view = qobject_cast<TWZXDATSAEGE_Form *>(form.dockedView()->viewWidget());
        QVERIFY(view);
        QVERIFY(view->ImportMode());
        // The actions are found by object name anywhere under the main form, not only inside the
        // docked view.
        auto action = [&](const char *name) { return form.findChild<QAction *>(QLatin1String(name)); };
        QVERIFY(action("Del_Action")->isEnabled());
        QVERIFY(action("Check_Action")->isEnabled());
        QVERIFY(action("Drucken_Action")->isEnabled());
        // In this view, "Neu" stays disabled in import mode even while delete, check and print are
        // enabled.
        QVERIFY(!action("Neu_Action")->isEnabled());
        QCOMPARE(visibleCaptions(view->IMPORTDATEI_Grid()), QStringList({"Datei", "Importdatum", "Kunde", "Fuhranzahl", "Format/Version"}));
        QCOMPARE(visibleCaptions(view->IMPORTFUHR_Grid()), QStringList({"Fuhrnummer", "Kunde"}));
        // Three file rows for two files: document A has two customers and is listed once per
        // customer, and B adds one row.
        QCOMPARE(view->IMPORTDATEI_Query()->recordCount(), 3);

        // The second navigation must reuse the docked widget; the comparison on the next line
        // checks the pointer is unchanged.
        form.NavigateTo(kTruckloadPath, -1);
        QCOMPARE(form.dockedView()->viewWidget(), view);
        QVERIFY(!view->ImportMode());
        // Deleting belongs to the import list only, so leaving import mode disables it.
        QVERIFY(!action("Del_Action")->isEnabled());
        QCOMPARE(visibleCaptions(view->FUHREN_Grid()),
                 QStringList({"Fuhrnummer", "Lieferdatum", "Messdatum", "Kunde", "Frächter", "Summe", "Datei", "Format/Version"}));
        // The expected order matches descending delivery dates: B's March truckloads come before
        // A's January ones, the latest first.
        QCOMPARE(values(view->FUHREN_Query(), "FF_FUHRNUMMER"), QStringList({"B2", "B1", "A3", "A2", "A1"}));
        // Stored "20240120 235900" is shown as DD.MM.YYYY HH:MM.
        const int mess = view->FUHREN_Grid()->columnOfField(QStringLiteral("COLINDEXMESSDAT"));
        // With the order above, row 2 is A3, whose stored time 235900 gives 23:59.
        QCOMPARE(view->FUHREN_Grid()->cellText(2, mess), QStringLiteral("20.01.2024 23:59"));
        QCOMPARE(view->PC()->tabText(view->PC()->currentIndex()), QStringLiteral("Allgemein"));

        // Triggering the check action switches on check mode and jumps to the check-mode
        // "Detailprotokoll" page.
        action("Check_Action")->trigger();
        QVERIFY(view->CheckMode());
        QCOMPARE(view->PC()->currentWidget(), view->page(QStringLiteral("Detailprotokoll_Sheet")));

        // "Drucken" prints the menu's marked printout (Fuhrinfo A) of the current truckload into the preview.
        int pages = 0;
        // Installs a handler for the next modal preview. It reads the page count and rejects the
        // dialog, so trigger() returns instead of waiting on the dialog.
        whenModalShows<TReportPreview_Form>([&](TReportPreview_Form *preview) {
            pages = preview->pageCount();
            preview->reject();
        });
        action("Drucken_Action")->trigger();
        QVERIFY(pages > 0);
        // The recorded error texts go into the failure message, so a failing run shows which
        // printout or query complained.
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
    }

    // The tab captions in order, and the check mode's tabs.
    void checkModeSwitchesTabs()
    {
        // The view is used here without a main window; it works from enterPath alone.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        QStringList captions;
        for (int i = 0; i < view.PC()->count(); ++i)
            captions << view.PC()->tabText(i);
        // Two tabs carry the caption "Detailprotokoll": DetProtShow_Sheet for normal viewing and
        // Detailprotokoll_Sheet for check mode. The checks below show only one of the two is
        // visible at a time.
        QCOMPARE(captions, QStringList({"Allgemein", "Kunde", "Lieferant", "Frächter", "Detailprotokoll", "Detailprotokoll",
                                        "Summenprotokoll", "Qualität/Stärkeklassen", "Fehlerreport"}));
        auto visible = [&](const char *sheet) { return view.PC()->isTabVisible(view.PC()->indexOf(view.page(QLatin1String(sheet)))); };
        QVERIFY(visible("DetProtShow_Sheet"));
        QVERIFY(!visible("Detailprotokoll_Sheet"));
        QVERIFY(!visible("Fehlerreport_Sheet"));

        // Entering check mode swaps the two "Detailprotokoll" tabs, makes "Fehlerreport" visible
        // and opens the check-mode queries.
        view.SetCheckMode(true, true);
        QCOMPARE(view.PC()->currentWidget(), view.page(QStringLiteral("Detailprotokoll_Sheet")));
        QVERIFY(!visible("DetProtShow_Sheet"));
        QVERIFY(visible("Fehlerreport_Sheet"));
        QVERIFY(view.DETPROTNR_Query()->isActive());
        QCOMPARE(values(view.DETPROTNR_Query(), "ID"), QStringList({"1", "2", "3"}));
        QVERIFY(view.DETPROT_Query()->isActive() && !view.DETPROT_Query()->isEmpty());

        // Leaving check mode closes DETPROTNR_Query again and opens the measurement query for
        // DetProtShow_Sheet, so hidden tabs keep no open query.
        view.SetCheckMode(false, true);
        QCOMPARE(view.PC()->currentWidget(), view.page(QStringLiteral("DetProtShow_Sheet")));
        QVERIFY(view.measurementQuery()->isActive());
        QVERIFY(!view.DETPROTNR_Query()->isActive());
        QVERIFY(!visible("Fehlerreport_Sheet"));
        // Chosen again from the tree, the view follows the button without switching to the node
        // detail; the hidden table tab gives way to a visible one, whose query runs.
        view.enterPath({kTruckloadPath, true, false});
        // The current tab must be a visible one, since the hidden check-mode tab cannot stay
        // current.
        QVERIFY(view.PC()->isTabVisible(view.PC()->currentIndex()));
        QVERIFY(view.PC()->currentWidget() != view.page(QStringLiteral("Detailprotokoll_Sheet")));
        QVERIFY(!view.measurementQuery()->isActive());
        // Which visible tab takes over is not fixed here, so either the "Allgemein" data or the
        // quality tab's species list may be the one that ran.
        QVERIFY(view.DATEN_Query()->isActive() || view.qualityTab()->FPHOLZART_Query()->isActive());
    }

    // Only the active tab's queries run, once per move of the truckload list.
    void onlyActiveTabRuns()
    {
        // The view starts in the truckload list with nothing chosen but the first tab; choosing A1
        // below must open only the "Allgemein" query.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        chooseTruckload(view, "A1");
        QVERIFY(view.DATEN_Query()->isActive());
        // Every other tab's main query stays closed; the query's object name goes into the failure
        // message.
        for (TQuery *q : {view.DETPROTNR_Query(), view.measurementQuery(), view.errorReportTab()->FEHLERREPORT_Query(),
                          view.qualityTab()->FPHOLZART_Query()})
            QVERIFY2(!q->isActive(), qPrintable(q->objectName()));

        // "Allgemein": the file's DN values with the truckload's KA values; markers coloured.
        const QStringList names = values(view.DATEN_Query(), "ND_NAME");
        // "Allgemein" merges file-level DN values (file name, version) with the truckload's KA
        // values, while customer fields such as KU_NAME belong to the "Kunde" tab.
        QVERIFY(names.contains("DATEINAME") && names.contains("VERSION_ID") && names.contains("FUHR_ID"));
        QVERIFY(!names.contains("KU_NAME"));
        TQuery *daten = view.DATEN_Query();
        QVERIFY(daten->locate(QStringLiteral("ND_NAME"), QStringLiteral("FUHR_ID")));
        QCOMPARE(daten->value(QStringLiteral("ND_VALUE")).toString(), QStringLiteral("A1"));
        QVERIFY(daten->locate(QStringLiteral("ND_NAME"), QStringLiteral("FUHR_INFO")));
        // The marker written into FUHR_INFO in init() shows as error code 3, and the grid colours
        // that row blue.
        QCOMPARE(daten->value(QStringLiteral("FEHLER")).toInt(), 3);
        TCCDBGrid *grid = view.dataGrid(QStringLiteral("Allgemein_Grid"));
        QCOMPARE(grid->styleColorOfRow(daten->currentRow()), QColor(Qt::blue));
        QCOMPARE(visibleCaptions(grid), QStringList({"Text", "Wert", "Fehler"}));

        // The "Kunde" and "Summenprotokoll" tabs reuse DATEN_Query, re-run for their own node: the
        // first row is now KU_NAME, and the marker in KU_LFSCHNR shows code 2.
        showTab(view, QStringLiteral("Kunde_Sheet"));
        QCOMPARE(values(daten, "ND_NAME").first(), QStringLiteral("KU_NAME"));
        QVERIFY(daten->locate(QStringLiteral("ND_NAME"), QStringLiteral("KU_LFSCHNR")));
        QCOMPARE(daten->value(QStringLiteral("FEHLER")).toInt(), 2);
        showTab(view, QStringLiteral("Summenprotokoll_Sheet"));
        QVERIFY(values(daten, "ND_NAME").contains("SUM_STAEMME"));

        // The measurement tab has its own query, so DATEN_Query is closed once that tab is shown.
        showTab(view, QStringLiteral("DetProtShow_Sheet"));
        QVERIFY(!daten->isActive());
        QCOMPARE(values(view.measurementQuery(), "XVS_STK_ID"), QStringList({"1", "2", "3", "4"}));
        // From here on the spy counts opens: moving from A1 (four logs) to B1 (three logs) must
        // open the query exactly once.
        QSignalSpy runs(view.measurementQuery(), &TQuery::afterOpen);
        chooseTruckload(view, "B1");
        QCOMPARE(runs.count(), 1);
        QCOMPARE(values(view.measurementQuery(), "XVS_STK_ID"), QStringList({"1", "2", "3"}));
        // A change of the list mode runs the tab's query once, for the new list's truckload.
        view.enterPath({kImportPath, false, false});
        // Switching to import mode moves the view to another list, and the measurement query
        // reruns once for that list's current truckload, bringing the count to two.
        QCOMPARE(runs.count(), 2);
    }

    // "to" before "from", exact customer and format, "contains" numbers and file names, the Delete
    // key, the reset button.
    void filterBars()
    {
        // Filter bar of the truckload list: the customer must match exactly, the text is a
        // "contains" match on numbers, and dates are a delivery-date range.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        ProtocolFilterBar *bar = view.truckloadFilterBar();
        TQuery *list = view.FUHREN_Query();
        auto numbers = [&] { return values(list, "FF_FUHRNUMMER"); };

        // "Holz Maier" is B's only customer and A2's customer, so the filter keeps B2, B1 and A2,
        // still newest first.
        bar->customerBox()->setCurrentIndex(bar->customerBox()->findText(QStringLiteral("Holz Maier")));
        bar->runButton()->click();
        QCOMPARE(numbers(), QStringList({"B2", "B1", "A2"}));
        // Releasing Delete in the customer box clears the customer, but only the run button
        // applies the now empty filter.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(bar->customerBox(), &release);
        QCOMPARE(bar->customer(), QString());
        QCOMPARE(numbers(), QStringList({"B2", "B1", "A2"}));   // not filtered again by the key
        bar->runButton()->click();
        // With no customer set, the run brings back all five truckloads.
        QCOMPARE(numbers().size(), 5);

        // " a " still matches A1 to A3, so the text is compared trimmed and case-insensitively.
        // The range 15 to 20 January keeps A2 (15th) and A3 (20th), so both ends are inclusive.
        bar->textEdit()->setText(QStringLiteral(" a "));
        bar->fromPicker()->setDate(QDate(2024, 1, 15));
        bar->toPicker()->setDate(QDate(2024, 1, 20));
        bar->runButton()->click();
        QCOMPARE(numbers(), QStringList({"A3", "A2"}));
        // A "to" date before the "from" date is taken as given and matches nothing; the bar does
        // not swap the dates.
        bar->toPicker()->setDate(QDate(2024, 1, 14));
        bar->runButton()->click();
        QVERIFY(numbers().isEmpty());
        // Reset clears the text, restores the default range from 1 January 2006 to today and runs
        // the list again, giving all five truckloads.
        bar->resetButton()->click();
        QCOMPARE(bar->text(), QString());
        QCOMPARE(bar->from(), QDate(2006, 1, 1));
        QCOMPARE(bar->to(), QDate::currentDate());
        QCOMPARE(numbers().size(), 5);

        // Import mode has its own filter bar, which filters the file list; the truckload list
        // beside it follows the chosen file.
        view.SetImportMode(true);
        ProtocolFilterBar *files = view.importFilterBar();
        // "säge" matches "SÄGE_B.xml" regardless of case, including the umlaut, but not
        // "saege_a.xml", which spells the sound with "ae".
        files->textEdit()->setText(QStringLiteral("säge"));
        files->runButton()->click();
        QCOMPARE(values(view.IMPORTDATEI_Query(), "FF_FILENAME"), QStringList{"SÄGE_B.xml"});
        // The truckloads listed are those of the current file row, here in ascending order B1, B2.
        QCOMPARE(values(view.IMPORTFUHR_Query(), "FF_FUHRNUMMER"), QStringList({"B1", "B2"}));
        // With the format set to "WZXDAT-SAEGE 1.01" and the text cleared, all three file rows
        // pass.
        files->formatBox()->setCurrentIndex(files->formatBox()->findText(QStringLiteral("WZXDAT-SAEGE 1.01")));
        files->textEdit()->clear();
        files->runButton()->click();
        QCOMPARE(view.IMPORTDATEI_Query()->recordCount(), 3);
    }

    // Enter in the text runs the filter; with the files filtered by a customer, the truckloads beside a
    // file are that customer's only, as the file's row counts them.
    void enterRunsTheTextAndTruckloadsFollowTheCustomer()
    {
        // Starts in import mode, where the text edit and the customer box of the file filter bar
        // drive both the file list and the truckload list.
        TWZXDATSAEGE_Form view;
        view.enterPath({kImportPath, false, false});
        ProtocolFilterBar *files = view.importFilterBar();
        files->textEdit()->setText(QStringLiteral("saege_a"));
        // Return in the text edit runs the filter just as the run button does.
        QTest::keyClick(files->textEdit(), Qt::Key_Return);
        // Filtered by text only, saege_a.xml is two rows (one per customer), while its truckload
        // list still shows all three of A's truckloads.
        QCOMPARE(values(view.IMPORTDATEI_Query(), "FF_FILENAME"), QStringList({"saege_a.xml", "saege_a.xml"}));
        QCOMPARE(values(view.IMPORTFUHR_Query(), "FF_FUHRNUMMER"), QStringList({"A1", "A2", "A3"}));
        QVERIFY(!files->runButton()->toolTip().isEmpty());
        QVERIFY(!files->resetButton()->toolTip().isEmpty());

        // Expected truckloads of document A per customer: Holz Maier has A2, and Sägewerk Öhler
        // has A1 and A3.
        const QList<std::pair<QString, QStringList>> customers = {{QStringLiteral("Holz Maier"), {"A2"}},
                                                                   {QStringLiteral("Sägewerk Öhler"), {"A1", "A3"}}};
        for (const auto &[customer, truckloads] : customers) {
            files->customerBox()->setCurrentIndex(files->customerBox()->findText(customer));
            QTest::keyClick(files->textEdit(), Qt::Key_Return);
            // With a customer chosen, a single file row remains, its truckload count is that
            // customer's truckloads only (1 or 2), and the truckload list shows exactly those.
            QCOMPARE(values(view.IMPORTDATEI_Query(), "COLINDEXFUHRENANZAHL"), QStringList{QString::number(truckloads.size())});
            QCOMPARE(values(view.IMPORTFUHR_Query(), "FF_FUHRNUMMER"), truckloads);
        }
    }

    // What a list was last filtered by comes back in the next view (the user's settings).
    void filtersComeBack()
    {
        // Scopes the user settings for this test, so what the first view stores is what the second
        // view reads.
        test::SessionMemory session;
        {
            // The inner scope destroys this first view before the second one is built, so the
            // filter has to survive the view's destruction.
            TWZXDATSAEGE_Form view;
            view.enterPath({kTruckloadPath, false, false});
            ProtocolFilterBar *bar = view.truckloadFilterBar();
            bar->customerBox()->setCurrentIndex(bar->customerBox()->findText(QStringLiteral("Holz Maier")));
            bar->textEdit()->setText(QStringLiteral("B"));
            bar->runButton()->click();
            QCOMPARE(values(view.FUHREN_Query(), "FF_FUHRNUMMER"), QStringList({"B2", "B1"}));
        }
        // The new view restores both the customer and the text, and its list is already filtered
        // when it opens.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        ProtocolFilterBar *bar = view.truckloadFilterBar();
        QCOMPARE(bar->customer(), QStringLiteral("Holz Maier"));
        QCOMPARE(bar->text(), QStringLiteral("B"));
        QCOMPARE(values(view.FUHREN_Query(), "FF_FUHRNUMMER"), QStringList({"B2", "B1"}));
    }

    // Every column of the lists sorts by a title click (the import list names both file and truckload
    // rows, so its columns must not be ambiguous).
    void listsSortByEveryColumn()
    {
        // Sorts by each visible column of both import grids in turn. The row count taken before
        // the clicks must survive each sort, and a sorted query that failed would no longer be
        // active.
        TWZXDATSAEGE_Form view;
        view.enterPath({kImportPath, false, false});
        for (TCCDBGrid *grid : {view.IMPORTDATEI_Grid(), view.IMPORTFUHR_Grid()}) {
            const int rows = grid->query()->recordCount();
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (!grid->column(c).visible)
                    continue;
                // clickTitle asks the grid to sort by that column, which reruns its query.
                grid->clickTitle(c);
                QVERIFY2(grid->query()->isActive(), qPrintable(grid->column(c).caption));
                QCOMPARE(grid->query()->recordCount(), rows);
            }
        }
        // The truckload list gets the same treatment, and each sort keeps all five rows.
        view.SetImportMode(false);
        TCCDBGrid *grid = view.FUHREN_Grid();
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->column(c).visible) {
                grid->clickTitle(c);
                QCOMPARE(grid->query()->recordCount(), 5);
            }
        }
    }

    // The same faulty value in two logs is one row listing both log numbers; header fields name their
    // node; the list keeps its order and its rows apart.
    void errorReportTab()
    {
        // The "Fehlerreport" tab, visible in this mode, lists faulty values of the current
        // truckload, one row per field and value.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, true, false});
        chooseTruckload(view, "A1");
        showTab(view, QStringLiteral("Fehlerreport_Sheet"));
        TQuery *report = view.errorReportTab()->FEHLERREPORT_Query();
        QVERIFY(report->isActive());
        // The "ZZ" written into logs 2 and 3 of A1 forms one row: positions "2,3" and a count of
        // 2.
        QVERIFY(report->locate(QStringLiteral("ND_VALUE"), QStringLiteral("ZZ")));
        QCOMPARE(report->value(QStringLiteral("ND_NAME")).toString(), QStringLiteral("Q_REG_ID"));
        QCOMPARE(report->value(QStringLiteral("POS")).toString(), QStringLiteral("2,3"));
        QCOMPARE(report->value(QStringLiteral("C")).toInt(), 2);
        // A faulty header field has type 2, and its position shows the text stored for the KA node
        // in ERKLARUNG instead of log numbers.
        QVERIFY(report->locate(QStringLiteral("ND_NAME"), QStringLiteral("FUHR_INFO")));
        QCOMPARE(report->value(QStringLiteral("TYP")).toInt(), 2);
        QCOMPARE(report->value(QStringLiteral("POS")).toString(),
                 scalar(db(), "select EK_TEXT1 from ERKLARUNG where EK_NAME='KA'").toString());
        // Each row has its own key (the number of distinct keys equals the row count), so rows
        // with equal values stay apart.
        QSet<QString> keys;
        for (int r = 0; r < report->recordCount(); ++r)
            keys << report->rowKey(r);
        QCOMPARE(keys.size(), report->recordCount());
        TCCDBGrid *grid = view.errorReportTab()->FEHLERREPORT_Grid();
        QCOMPARE(visibleCaptions(grid), QStringList({"Node", "Text", "Wert", "Position"}));
        // A title click must not give the report an ORDER BY: the report keeps the order it was
        // built in.
        grid->clickTitle(0);
        QVERIFY(!report->hasOrderBy());
        // The report reruns for B1, whose logs carry no "ZZ".
        chooseTruckload(view, "B1");
        QVERIFY(!report->locate(QStringLiteral("ND_VALUE"), QStringLiteral("ZZ")));
    }

    // The sums of a species by class and in total, computed here from the measurement rows.
    void qualityTabSums()
    {
        // Recomputes, for every species of A2, the volume and piece sums per strength class and in
        // total from the raw measurement rows, and compares them with the quality tab's labels.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        chooseTruckload(view, "A2");
        showTab(view, QStringLiteral("QualStk_Sheet"));
        QualityTab *tab = view.qualityTab();
        // An empty reason means the class views exist, so the tab can show its data.
        QCOMPARE(tab->unavailableReason(), QString());
        TQuery *species = tab->FPHOLZART_Query();
        const qint64 truckload = view.currentTruckloadId();
        QList<std::tuple<QString, double, double>> classes;
        // Classes are read ordered by lower bound, then upper bound; each gives a name and an
        // inclusive range.
        SqlRows k = execOrThrow(db(), "select STK_NAME, STK_VON, STK_BIS from STAERKEKLASSE order by STK_VON, STK_BIS");
        while (k.next())
            classes << std::tuple{k.value(0).toString(), k.value(1).toDouble(), k.value(2).toDouble()};
        // At least two classes and two species, so that moving between species and splitting by
        // class are both exercised.
        QVERIFY(classes.size() >= 2);
        QVERIFY(species->recordCount() >= 2);
        QSignalSpy qualRuns(tab->FPQUAL_Query(), &TQuery::afterOpen);
        QSignalSpy sumRuns(tab->SFPQUAL_Query(), &TQuery::afterOpen);
        // Moving the species list reruns the tab's quality and sum queries for that species.
        for (int s = 0; s < species->recordCount(); ++s) {
            species->setCurrentRow(s);
            const QString ha = species->value(QStringLiteral("COLINDEXHOLZART")).toString();
            // The logs of this truckload and species: the first column is compared with the class
            // bounds, the second is summed as volume.
            SqlRows logs = execOrThrow(db(), "select XVS_MD_GER_OR_VOL, XVS_FM_VOL_OR from XMLVERMESSSAGE where XVS_FF_ID=:F and XVS_HA_ID=:H",
                                       {{"F", truckload}, {"H", ha}});
            double total = 0;
            int count = 0;
            QMap<QString, std::pair<double, int>> perClass;
            while (logs.next()) {
                const double d = logs.value(0).toDouble();
                const double fm = logs.value(1).toDouble();
                total += fm;
                ++count;
                for (const auto &[name, from, to] : classes) {
                    // Both bounds are inclusive. A value inside two ranges counts in both classes,
                    // and a value outside every range counts only in the totals.
                    if (d >= from && d <= to) {
                        perClass[name].first += fm;
                        ++perClass[name].second;
                    }
                }
            }
            // The total volume uses the comma format and the piece count is a plain integer, for
            // example 4 logs of 0.5 each give "2,000" and "4".
            QCOMPARE(tab->sumLabelValue(QStringLiteral("Summe_fm")), germanVolume(total));
            QCOMPARE(tab->sumLabelValue(QStringLiteral("Summe_Stk")), QString::number(count));
            for (const auto &[name, from, to] : classes) {
                // A class without logs shows an empty volume label but a piece count of "0",
                // because QMap::value returns a zero pair for a missing class.
                const QString volume = perClass.contains(name) ? germanVolume(perClass[name].first) : QString();
                QCOMPARE(tab->sumLabelValue(QStringLiteral("fm_") + name), volume);
                QCOMPARE(tab->sumLabelValue(QStringLiteral("Stk_") + name), QString::number(perClass.value(name).second));
            }
            double percent = 0;
            // The quality percentages of one species must add up to 100, within 1e-6.
            for (const QString &p : values(tab->FPQUAL_Query(), "COLINDEXProzent"))
                percent += p.toDouble();
            QVERIFY(qAbs(percent - 100) < 1e-6);
        }
        // One run of each query per move to another species.
        QCOMPARE(qualRuns.count(), int(species->recordCount()) - 1);
        QCOMPARE(sumRuns.count(), int(species->recordCount()) - 1);
        // And once per move to another truckload.
        QSignalSpy speciesRuns(species, &TQuery::afterOpen);
        // Counts restart here, so only the runs caused by the truckload move below are counted.
        qualRuns.clear();
        sumRuns.clear();
        chooseTruckload(view, "B1");
        // Moving to B1 opens the species list once, and the quality and sum queries once for its
        // current species.
        QCOMPARE(speciesRuns.count(), 1);
        QCOMPARE(qualRuns.count(), 1);
        QCOMPARE(sumRuns.count(), 1);
        QCOMPARE(tab->ProtSum_GB()->title(), QStringLiteral(" Summe "));
        // The ID column is hidden and the percentage column has its own display label.
        QVERIFY(!tab->FPQUAL_Query()->fieldByName(QStringLiteral("COLINDEXID")).visible());
        QCOMPARE(tab->FPQUAL_Query()->fieldByName(QStringLiteral("COLINDEXProzent")).displayLabel(), QStringLiteral("Prozent"));
    }

    // Without class views the tab says why and everything else works, the printouts with class sums
    // say why they are not made; new classes show at the next opening of the tab.
    void qualityTabFollowsTheClasses()
    {
        // Without any strength class the rebuilt class views lack class columns; the view is
        // opened only after that.
        execOrThrow(db(), "delete from STAERKEKLASSE");
        RebuildViews(db());
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        showTab(view, QStringLiteral("QualStk_Sheet"));
        // The quality tab reports why it cannot show data, while "Allgemein" still lists data.
        QVERIFY(!view.qualityTab()->unavailableReason().isEmpty());
        showTab(view, QStringLiteral("Allgemein_Sheet"));
        QVERIFY(!view.DATEN_Query()->isEmpty());
        QStringList printed;
        // The hook receives each print job instead of a preview and records its template file.
        view.setShowReport([&](const PrintJob &job) { printed << job.templateFile; });
        for (Printout p : {Printout::FuhrinfoA, Printout::FuhrinfoB, Printout::Fuhrauswertung, Printout::Einzelstamm,
                           Printout::Sortiment, Printout::ImportierteFuhren, Printout::Fehlerreport})
            view.print(p);
        // Of the seven printouts, four reach the hook and three report errors instead; the first
        // error names the missing strength classes.
        QCOMPARE(printed, QStringList({"FM.fr3", "FM.fr3", "FuhrListe.fr3", "FehlerreportSaege.fr3"}));
        // Errors are cleared so the empty check at the end covers only the run with classes.
        QCOMPARE(m_answers->errors.size(), 3);
        QVERIFY(m_answers->errors.first().contains(QStringLiteral("Stärkeklassen sind nicht definiert")));
        m_answers->errors.clear();

        // Two classes, K1 from 0 to 29.99 and K2 from 30 to 99; the rebuild must succeed.
        execOrThrow(db(), "insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values ('K1', 0, 29.99), ('K2', 30, 99)");
        QVERIFY(RebuildViews(db()));
        // Opening the tab again reads the new class columns: FPQUAL_Query now has fm_K2, and the
        // labels list each class's volume and pieces before the two totals.
        showTab(view, QStringLiteral("QualStk_Sheet"));
        QCOMPARE(view.qualityTab()->unavailableReason(), QString());
        QVERIFY(view.qualityTab()->FPQUAL_Query()->findField(QStringLiteral("fm_K2")));
        QCOMPARE(view.qualityTab()->sumLabelNames(), QStringList({"fm_K1", "Stk_K1", "fm_K2", "Stk_K2", "Summe_fm", "Summe_Stk"}));
        printed.clear();
        // With classes defined, "Fuhrinfo A" prints its own template and reports no error.
        view.print(Printout::FuhrinfoA);
        QCOMPARE(printed, QStringList{"FuhrinfoA.fr3"});
        QVERIFY(m_answers->errors.isEmpty());
    }

    // A file with two customers is two rows; deleting either deletes the file with every truckload,
    // after the question, and the list keeps its filter.
    void deleteImportFile()
    {
        // One file that has two customers is listed as two rows; deleting either row deletes the
        // whole file once the question is confirmed.
        TWZXDATSAEGE_Form view;
        view.enterPath({kImportPath, false, false});
        view.importFilterBar()->textEdit()->setText(QStringLiteral("saege_a"));
        // FilterImport runs the import filter directly, as the run button would.
        view.FilterImport();
        TQuery *files = view.IMPORTDATEI_Query();
        // Two rows for saege_a.xml, one for each of its customers.
        QCOMPARE(values(files, "COLINDEXKUNDE").size(), 2);
        // The file id is taken from the current row; the count query below shows 4 rows
        // referencing it before the delete and none after.
        const qlonglong file = files->value(QStringLiteral("FF_FF_ID")).toLongLong();
        const QString count = "select count(1) from WZXFILE where FF_FF_ID=:F";

        // Answering "no" leaves everything as it was.
        m_answers->answers << false;
        view.deleteRecord();
        // The question names the file, its customers and its truckloads: the row of one customer deletes
        // the other's too.
        QCOMPARE(m_answers->questions, QStringList{"Die Datei [saege_a.xml] wird mit allen 3 Fuhren gelöscht "
                                                   "(Kunden: Holz Maier, Sägewerk Öhler).\nSind Sie sicher?"});
        QCOMPARE(scalar(db(), count, {{"F", file}}).toInt(), 4);

        // The row of the other customer, with confirmation, deletes the whole file, including the
        // truckloads of the first customer.
        files->setCurrentRow(1);
        m_answers->answers << true;
        view.deleteRecord();
        QCOMPARE(scalar(db(), count, {{"F", file}}).toInt(), 0);
        // No NODE row is left pointing at a file that no longer exists.
        QCOMPARE(scalar(db(), "select count(1) from NODE where N_FF_ID not in (select FF_ID from WZXFILE)").toInt(), 0);
        // The list reruns with its filter kept, and that filter now matches nothing.
        QVERIFY(files->isActive() && files->isEmpty());
        QCOMPARE(view.importFilterBar()->text(), QStringLiteral("saege_a"));
        view.deleteRecord();   // an empty list asks nothing
        QCOMPARE(m_answers->questions.size(), 2);
        // Resetting the filter shows the file that remains.
        view.importFilterBar()->resetButton()->click();
        QCOMPARE(values(files, "FF_FILENAME"), QStringList{"SÄGE_B.xml"});
    }

    // Every open view follows the data module's events, whoever caused them: an import run announced,
    // a file deleted in another view (lists and the customer list read again, a chosen customer kept),
    // the class views rebuilt (the quality tab lets go of them and reads the new class columns).
    void followsDataEvents()
    {
        // Two views on one data module: changes made through one, or announced by the data module,
        // must reach the other.
        TWZXDATSAEGE_Form deleting, watching;
        deleting.enterPath({kImportPath, false, false});
        watching.enterPath({kTruckloadPath, false, false});
        // The customer box of the watching view, whose items and selection are checked after each
        // event.
        TFilterLookupBox *customers = watching.truckloadFilterBar()->customerBox();
        const auto boxValues = [](TFilterLookupBox *box) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            return items;
        };
        QCOMPARE(boxValues(customers), QStringList({"Holz Maier", "Sägewerk Öhler"}));
        customers->setCurrentIndex(customers->findText(QStringLiteral("Holz Maier")));

        SawmillDocument c{"saege_c.xml", "C", {"Neue Säge"}, {"20240401"}, {"090000"}, 2};
        QVERIFY(importDocuments(*m_dm, {writeSawmillDocument(m_docs.path(), c, 1)}));
        QCOMPARE(values(watching.FUHREN_Query(), "FF_FUHRNUMMER").size(), 5);   // not announced yet
        // The announcement makes every open view read its lists again; C1 is the newest truckload
        // and comes first.
        m_dm->announceDataChange({DataChange::Kind::ImportCommitted, 0});
        QCOMPARE(values(watching.FUHREN_Query(), "FF_FUHRNUMMER"), QStringList({"C1", "B2", "B1", "A3", "A2", "A1"}));
        QCOMPARE(boxValues(customers), QStringList({"Holz Maier", "Neue Säge", "Sägewerk Öhler"}));
        // The chosen customer survives the reload; it was only selected, never run, so the list
        // stays unfiltered.
        QCOMPARE(watching.truckloadFilterBar()->customer(), QStringLiteral("Holz Maier"));
        // Four file rows: A twice (two customers), B and C.
        QCOMPARE(values(deleting.IMPORTDATEI_Query(), "FF_FILENAME").size(), 4);

        QVERIFY(deleting.IMPORTDATEI_Query()->locate(QStringLiteral("FF_FILENAME"), QStringLiteral("saege_a.xml")));
        m_answers->answers << true;
        // The delete happens in the other view, and the watching view reloads without any
        // announcement made by the test.
        deleting.deleteRecord();
        QCOMPARE(values(watching.FUHREN_Query(), "FF_FUHRNUMMER"), QStringList({"C1", "B2", "B1"}));
        // Sägewerk Öhler had truckloads only in A, so it disappears from the customer boxes of
        // both views.
        QCOMPARE(boxValues(customers), QStringList({"Holz Maier", "Neue Säge"}));
        QCOMPARE(boxValues(deleting.importFilterBar()->customerBox()), QStringList({"Holz Maier", "Neue Säge"}));
        QStringList files = values(deleting.IMPORTDATEI_Query(), "FF_FILENAME");
        files.sort();
        QCOMPARE(files, QStringList({"SÄGE_B.xml", "saege_c.xml"}));

        // Only the watching view shows the quality tab, so only its quality query is open when the
        // classes change.
        showTab(watching, QStringLiteral("QualStk_Sheet"));
        QVERIFY(watching.qualityTab()->FPQUAL_Query()->isActive());
        QVERIFY(!watching.qualityTab()->FPQUAL_Query()->findField(QStringLiteral("fm_K9")));
        execOrThrow(db(), "insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values ('K9', 200, 300)");
        // classViewsAboutToChange is emitted once before the rebuild; the open quality query lets
        // go of the views and reopens with the new K9 column.
        QSignalSpy before(m_dm, &TMainDataModule::classViewsAboutToChange);
        QVERIFY(m_dm->RebuildClassViews());
        QCOMPARE(before.size(), 1);
        QVERIFY(watching.qualityTab()->FPQUAL_Query()->isActive());
        QVERIFY(watching.qualityTab()->FPQUAL_Query()->findField(QStringLiteral("fm_K9")));
        QVERIFY(!deleting.qualityTab()->FPQUAL_Query()->isActive());   // not its visible tab
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
    }

    // A delete the database refuses changes nothing and leaves the lists and the tab showing what
    // they showed; the error goes on to the main window, which shows it.
    void refusedDeleteKeepsTheLists()
    {
        // A delete refused by the database must change nothing and leave every list open with its
        // earlier rows.
        TWZXDATSAEGE_Form view;
        view.enterPath({kImportPath, false, false});
        const int files = view.IMPORTDATEI_Query()->recordCount();
        const int truckloads = view.IMPORTFUHR_Query()->recordCount();
        // A temporary trigger aborts any delete on WZXFILE with a message, so the delete fails
        // inside the database.
        execOrThrow(db(), "create temp trigger keep_files before delete on WZXFILE begin select raise(ABORT, 'gesperrt'); end");
        m_answers->answers << true;
        // The view lets the SqlError through (after the confirmation) instead of swallowing it.
        QVERIFY_THROWS_EXCEPTION(SqlError, view.deleteRecord());
        execOrThrow(db(), "drop trigger keep_files");
        // No NODE row points at a missing file, so nothing of the file was removed.
        QCOMPARE(scalar(db(), "select count(1) from NODE where N_FF_ID not in (select FF_ID from WZXFILE)").toInt(), 0);
        // The lists keep their row counts and stay open, and the data tab still shows rows.
        QCOMPARE(view.IMPORTDATEI_Query()->recordCount(), files);
        QVERIFY(view.IMPORTFUHR_Query()->isActive());
        QCOMPARE(view.IMPORTFUHR_Query()->recordCount(), truckloads);
        QVERIFY(view.DATEN_Query()->isActive() && !view.DATEN_Query()->isEmpty());
    }

    // A file whose truckloads were all refused (here: all duplicates) is listed with 0 truckloads and can
    // be deleted like any other.
    void refusedFileCanBeDeleted()
    {
        // The same truckloads in a new delivery (other bytes; the identical file would be recognised by its hash).
        QFile original(QDir(m_docs.path()).filePath(QStringLiteral("saege_a.xml")));
        // A copy of document A with one extra newline: its bytes differ, but all of its truckloads
        // are duplicates of ones already imported.
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(QDir(m_docs.path()).mkpath(QStringLiteral("again")));
        QFile copy(QDir(m_docs.path()).filePath(QStringLiteral("again/saege_a.xml")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(original.readAll() + "\n");
        copy.close();
        // The import counts as successful even though every truckload was refused.
        QVERIFY(importDocuments(*m_dm, {copy.fileName()}));
        TWZXDATSAEGE_Form view;
        view.enterPath({kImportPath, false, false});
        TQuery *files = view.IMPORTDATEI_Query();
        // The only file row with zero truckloads is the copy, and its truckload list is empty.
        QVERIFY(files->locate(QStringLiteral("COLINDEXFUHRENANZAHL"), 0));
        QVERIFY(view.IMPORTFUHR_Query()->isEmpty());
        const qlonglong file = files->value(QStringLiteral("FF_FF_ID")).toLongLong();
        m_answers->answers << true;
        view.deleteRecord();
        QCOMPARE(scalar(db(), "select count(1) from WZXFILE where FF_ID=:F", {{"F", file}}).toInt(), 0);
        // After deleting the copy, the three earlier file rows remain (A twice, B).
        QCOMPARE(files->recordCount(), 3);
    }

    // Every entry of the print menu, in the catalogue's order, is reached through the main window and
    // shows a preview with pages, for the current truckload and for marked ones, in both list modes;
    // the picked entry stays marked.
    void everyPrintMenuEntry_data()
    {
        // Each data row gives the tree path and whether two truckloads get marked before printing.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("mark");
        QTest::newRow("truckload list, current") << kTruckloadPath << false;
        QTest::newRow("truckload list, marked") << kTruckloadPath << true;
        QTest::newRow("file's truckloads, marked") << kImportPath << true;
    }
    void everyPrintMenuEntry()
    {
        QFETCH(QString, path);
        QFETCH(bool, mark);
        registerBuiltInViews();
        TMain_Form form;
        form.NavigateTo(path, -1);
        auto *view = qobject_cast<TWZXDATSAEGE_Form *>(form.dockedView()->viewWidget());
        QVERIFY(view);
        // In import mode, saege_a.xml is chosen so that its truckload list has rows to mark.
        if (view->ImportMode())
            QVERIFY(view->IMPORTDATEI_Query()->locate(QStringLiteral("FF_FILENAME"), QStringLiteral("saege_a.xml")));
        if (mark) {
            // After marking rows 0 and 1, marksChanged tells the view, and CollectSelection then
            // returns two truckload ids.
            view->activeTruckloadGrid()->setRowMarked(0, true);
            view->activeTruckloadGrid()->setRowMarked(1, true);
            view->activeTruckloadGrid()->marksChanged();
            QCOMPARE(view->CollectSelection().size(), 2);
        }
        // The print menu is found on the main form by object name; its entries are triggered in
        // menu order.
        auto *menu = form.findChild<QMenu *>(QStringLiteral("Druck_Popup"));
        QVERIFY(menu);
        QStringList captions;
        for (QAction *entry : menu->actions()) {
            captions << entry->text();
            int pages = 0;
            whenModalShows<TReportPreview_Form>([&](TReportPreview_Form *preview) {
                pages = preview->pageCount();
                preview->reject();
            });
            entry->trigger();
            QVERIFY2(pages > 0, qPrintable(entry->text()));
            // After triggering, the picked entry stays checked.
            QVERIFY(entry->isChecked());
        }
        QCOMPARE(captions, QStringList({"Fuhrinfo A", "Fuhrinfo B", "Fuhrauswertung", "Einzelstamm", "Sortiment",
                                        "Importierte Fuhren", "Fehlerreport", "Prüfprotokoll"}));
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
        // No information message either, since every printout found truckloads to print.
        QVERIFY(m_answers->informations.isEmpty());
    }

    // Nothing to show: an empty database, or a truckload without logs. In both list modes, with and
    // without check mode, every tab opens without an error; a printout of truckloads with no truckload
    // says why nothing is printed; "Löschen" on an empty import list asks nothing.
    void emptyStates_data()
    {
        // noTruckload true empties the database; false imports a document whose first truckload
        // has no logs.
        QTest::addColumn<bool>("noTruckload");
        QTest::newRow("empty database") << true;
        QTest::newRow("truckload without logs") << false;
    }
    void emptyStates()
    {
        QFETCH(bool, noTruckload);
        if (noTruckload) {
            // Clears the data tables but leaves STAERKEKLASSE, so the class views keep existing.
            for (const char *table : {"NODEDATA", "NODE", "XMLVERMESSSAGE", "WZXFILE", "WZXCHECK"})
                execOrThrow(db(), QStringLiteral("delete from %1").arg(QLatin1String(table)));
        } else {
            // The logs of C1 taken out; C2 keeps its own, so the document's family stays known.
            SawmillDocument c{"ohne_stamm.xml", "C", {"Holz Maier"}, {"20240401"}, {"090000"}, 2};
            // Writes document C with two truckloads, then edits it before import.
            const QString path = writeSawmillDocument(m_docs.path(), c, 2);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString xml = QString::fromUtf8(file.readAll());
            file.close();
            // Everything before "<FUHR_ID>C2</FUHR_ID>" belongs to C1.
            const qsizetype second = xml.indexOf(QStringLiteral("<FUHR_ID>C2</FUHR_ID>"));
            QVERIFY(second > 0);
            // The greedy pattern with DotMatchesEverything removes C1's whole span from its first
            // <ESTPRO> to its last </ESTPRO>, with the whitespace before it; C2's part is appended
            // back unchanged.
            xml = xml.left(second).remove(QRegularExpression(QStringLiteral("\\s*<ESTPRO>.*</ESTPRO>"),
                                                             QRegularExpression::DotMatchesEverythingOption))
                  + xml.mid(second);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(xml.toUtf8());
            file.close();
            QStringList errors;
            // Import errors are collected so that a refused import shows them in the failure
            // message.
            QVERIFY2(importDocuments(*m_dm, {path}, &errors), qPrintable(errors.join('\n')));
            // C1 ends up without a single measurement row.
            QCOMPARE(scalar(db(), "select count(1) from XMLVERMESSSAGE where XVS_FF_ID=:F", {{"F", truckloadId(db(), "C1")}}).toInt(), 0);
        }
        TWZXDATSAEGE_Form view;
        int shown = 0;
        view.setShowReport([&](const PrintJob &) { ++shown; });
        for (const QString &path : {kImportPath, kTruckloadPath}) {
            // Both list modes are visited with the same view.
            view.enterPath({path, path == kImportPath, false});
            if (noTruckload) {
                QVERIFY(view.activeTruckloadList()->isEmpty());
            } else {
                if (view.ImportMode())
                    QVERIFY(view.IMPORTDATEI_Query()->locate(QStringLiteral("FF_FILENAME"), QStringLiteral("ohne_stamm.xml")));
                chooseTruckload(view, "C1");
            }
            // Making each visible tab current in turn opens every tab's queries; any error would
            // be recorded and is checked at the end.
            for (int i = 0; i < view.PC()->count(); ++i) {
                if (view.PC()->isTabVisible(i))
                    view.PC()->setCurrentIndex(i);
            }
            // The classes are untouched in both cases, so the quality tab has no reason to
            // complain.
            QCOMPARE(view.qualityTab()->unavailableReason(), QString());
            // An empty list says so.
            auto noteShown = [&](const char *grid) {
                // The note for an empty list is a label named after its grid plus "_Empty".
                auto *note = view.findChild<QLabel *>(QLatin1String(grid) + QStringLiteral("_Empty"));
                return note && !note->isHidden();
            };
            // The list note shows only when the database is empty.
            QCOMPARE(noteShown(view.ImportMode() ? "IMPORTDATEI_Grid" : "FUHREN_Grid"), noTruckload);
            if (!noTruckload) {
                // Only outside check mode is DetProtShow_Sheet visible; there C1's empty
                // measurement list shows its note, and C2's does not.
                if (!view.CheckMode()) {
                    showTab(view, QStringLiteral("DetProtShow_Sheet"));
                    QVERIFY(noteShown("XMLVERMESSSAGE_Grid"));
                    chooseTruckload(view, "C2");
                    QVERIFY(!noteShown("XMLVERMESSSAGE_Grid"));
                }
            }
            // Counters are reset per list mode.
            shown = 0;
            m_answers->informations.clear();
            for (Printout p : {Printout::FuhrinfoA, Printout::FuhrinfoB, Printout::Fuhrauswertung, Printout::Einzelstamm,
                               Printout::Sortiment, Printout::ImportierteFuhren, Printout::Fehlerreport})
                view.print(p);
            // With no truckload, one printout still reaches the hook and six give an information
            // message; with C1 chosen, all seven print.
            QCOMPARE(shown, noTruckload ? 1 : 7);
            QCOMPARE(m_answers->informations.size(), noTruckload ? 6 : 0);
            // Deleting on an empty import list asks nothing.
            if (noTruckload && view.ImportMode()) {
                view.deleteRecord();
                QVERIFY(m_answers->questions.isEmpty());
            }
        }
        QVERIFY2(m_answers->errors.isEmpty(), qPrintable(m_answers->errors.join('\n')));
    }

    // The current truckload for "Fuhrinfo A", the marked ones in marking order for "Fuhrauswertung",
    // the current one when none is marked.
    void printChosenTruckloads()
    {
        // Checks which truckload ids each printout's dataset holds: the current one, the marked
        // ones, or the current one when none is marked.
        TWZXDATSAEGE_Form view;
        view.enterPath({kTruckloadPath, false, false});
        QList<qint64> printed;
        QString dataset;
        // The hook opens the dataset named in `dataset` from the job and collects each row's
        // FF_ID; `dataset` is set before each print.
        view.setShowReport([&](const PrintJob &job) {
            ReportQuery *rows = job.dataset(dataset);
            QVERIFY(rows);
            rows->open();
            for (rows->first(); !rows->eof(); rows->next())
                printed << rows->value(QStringLiteral("FF_ID")).toLongLong();
        });
        TCCDBGrid *grid = view.FUHREN_Grid();
        chooseTruckload(view, "A3");
        grid->setRowMarked(4, true);   // A1
        grid->setRowMarked(0, true);   // B2
        // CollectSelection returns the ids in marking order: A1 was marked before B2.
        grid->marksChanged();
        const QList<qint64> marked = {truckloadId(db(), "A1"), truckloadId(db(), "B2")};
        QCOMPARE(view.CollectSelection(), marked);

        dataset = QStringLiteral("frxWZXFILE");
        view.print(Printout::Fuhrauswertung);
        // Both lists are sorted before comparing, so the order of the printed rows does not count
        // here.
        std::sort(printed.begin(), printed.end());
        QList<qint64> expected = marked;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(printed, expected);

        printed.clear();
        dataset = QStringLiteral("frxPRINTWZXFILE");
        // "Fuhrinfo A" prints only the current truckload A3, even while two others are marked.
        view.print(Printout::FuhrinfoA);
        QCOMPARE(printed, QList<qint64>{truckloadId(db(), "A3")});

        // With no marks left, "Fuhrauswertung" falls back to the current truckload.
        grid->clearMarks();
        printed.clear();
        dataset = QStringLiteral("frxWZXFILE");
        view.print(Printout::Fuhrauswertung);
        QCOMPARE(printed, QList<qint64>{truckloadId(db(), "A3")});

        // In import mode the file's truckload list is the one printed from.
        view.SetImportMode(true);
        // In import mode, choosing SÄGE_B.xml and then B2 in its truckload list makes B2 the
        // truckload printed.
        QVERIFY(view.IMPORTDATEI_Query()->locate(QStringLiteral("FF_FILENAME"), QStringLiteral("SÄGE_B.xml")));
        QVERIFY(view.IMPORTFUHR_Query()->locate(QStringLiteral("FF_FUHRNUMMER"), QStringLiteral("B2")));
        printed.clear();
        dataset = QStringLiteral("frxPRINTWZXFILE");
        view.print(Printout::FuhrinfoA);
        QCOMPARE(printed, QList<qint64>{truckloadId(db(), "B2")});
    }
};

QTEST_MAIN(TestSawmillView)
#include "tst_sawmill_view.moc"
