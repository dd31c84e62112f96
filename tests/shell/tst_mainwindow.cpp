// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start state, dispatch, docking, history, print popups, "Check", splitter.
#include "reports/data/Printouts.h"
#include "ui/widgets/DockedView.h"
#include "common/UserSettings.h"
#include "support/SessionMemory.h"
#include "shell/widgets/MainForm.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"
#include "data/DatabaseAccess.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSplitter>
#include <QTreeWidget>
#include <QtTest>
#include <stdexcept>
#include <utility>

using namespace wzx;

namespace {
// Records every call the main window makes on a view.
QStringList g_calls;
// The next view whose closing work fails.
bool g_failNextClose = false;

// A stand-in for each real view: what it offers follows its role, every call is logged.
class FakeView : public QWidget, public DockedView
{
public:
    // Logs its creation and takes the name as object name, so a test can look a view up with
    // findChild or see that it is gone.
    FakeView(const QString &name, QWidget *parent)
        : QWidget(parent)
        , m_name(name)
    {
        setObjectName(name);
        g_calls << m_name + QStringLiteral(" created");
    }
    ~FakeView() override { g_calls << m_name + QStringLiteral(" freed"); }
    QWidget *viewWidget() override { return this; }
    // The two protocol views are the ones with check mode, import mode and a print popup.
    bool isProtocol() const { return m_name == QLatin1String("saege") || m_name == QLatin1String("ind"); }

    // Logs what the window passes on entry: the check view notes a normal visit unless the entry
    // asks for an import, and a protocol view takes the check button's state with page false and
    // sets import mode when the path starts with "Import.", so kSaege gives 1 and kProtSaege 0.
    void enterPath(const ViewEntry &entry) override
    {
        if (m_name == QLatin1String("check") && !entry.importRequested)
            log(QStringLiteral("ShowImportRuns"));
        if (isProtocol()) {
            SetCheckMode(entry.checkDown, false);
            m_importMode = entry.path.startsWith(QLatin1String("Import."));
            log(QStringLiteral("SetImportMode %1").arg(m_importMode));
        }
    }
    // Offered commands follow the name: "klassen" and "check" may create; "klassen" may always
    // delete, a protocol view only in import mode, so Del is on for kSaege and off for kProtSaege.
    ViewCommands commands() const override
    {
        ViewCommands c;
        c.newRecord = m_name == QLatin1String("klassen") || m_name == QLatin1String("check");
        c.deleteRecord = m_name == QLatin1String("klassen") || (isProtocol() && m_importMode);
        c.checkMode = isProtocol();
        if (m_name == QLatin1String("saege"))
            c.printMenu = QStringLiteral("Druck_Popup");
        else if (m_name == QLatin1String("ind"))
            c.printMenu = QStringLiteral("DruckInd_Popup");
        return c;
    }
    void StartImport() override { log(QStringLiteral("StartImport")); }
    void SetCheckMode(bool check, bool page) override { log(QStringLiteral("SetCheckMode %1 %2").arg(check).arg(page)); }
    void print(Printout printout) override { log(QStringLiteral("print ") + templateFileOf(printout)); }
    void newRecord() override { log(QStringLiteral("newRecord")); }
    void deleteRecord() override { log(QStringLiteral("deleteRecord")); }
    void refresh() override { log(QStringLiteral("refresh")); }
    void aboutToClose() override
    {
        log(QStringLiteral("aboutToClose"));
        // std::exchange clears the flag as it reads it, so one setting makes exactly one closing
        // fail.
        if (std::exchange(g_failNextClose, false))
            throw std::runtime_error("Die Ansicht konnte nicht geschlossen werden.");
    }

private:
    void log(const QString &call) { g_calls << m_name + QLatin1Char(' ') + call; }
    QString m_name;
    bool m_importMode = false;
};

// Starts from an empty registry so views unregistered by a test leave nothing behind; each entry
// maps a view name to the tree paths it shows.
void registerFakes()
{
    unregisterAllViews();
    const QList<std::pair<QString, QStringList>> views = {
        {QStringLiteral("check"), {QStringLiteral("Import")}},
        {QStringLiteral("saege"), {QStringLiteral("Import.Alle.WZXDAT-SAEGE"), QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE")}},
        {QStringLiteral("ind"), {QStringLiteral("Import.Alle.WZXDAT-IND"), QStringLiteral("Messprotokolle.Alle.WZXDAT-IND")}},
        {QStringLiteral("analyse"), {QStringLiteral("Messprotokolle")}},
        {QStringLiteral("firma"), {QStringLiteral("Konfiguration.Firmeneinstellungen")}},
        {QStringLiteral("klassen"), {QStringLiteral("Konfiguration.Stärkeklassen")}},
    };
    for (const auto &[name, paths] : views) {
        // The init-capture copies the name into the stored factory, since a structured binding
        // cannot be captured directly before C++20 and the loop's binding ends with its pass; only
        // "check" gets true as the last field.
        registerView({name, paths, [name = name](QWidget *parent) { return new FakeView(name, parent); },
                      name == QLatin1String("check")});
    }
}

// Only the calls made after the view's creation and closing bookkeeping that a test looks at.
QStringList withoutClosing(const QStringList &calls)
{
    // Drops the aboutToClose entries so the expected lists show only creation, freeing and entry
    // calls.
    QStringList kept;
    for (const QString &call : calls) {
        if (!call.endsWith(QLatin1String(" aboutToClose")))
            kept << call;
    }
    return kept;
}

// Returns nullptr for an unknown name, which the tests dereference directly.
QAction *action(TMain_Form &form, const char *name) { return form.findChild<QAction *>(QString::fromLatin1(name)); }

QString currentPath(TMain_Form &form) { return TMain_Form::NodePath(form.tree()->currentItem()); }

void select(TMain_Form &form, const QString &path)
{
    // Making an item current is what makes the window navigate; a path missing from the tree fails
    // the test.
    for (QTreeWidgetItemIterator it(form.tree()); *it; ++it) {
        if (TMain_Form::NodePath(*it) == path) {
            form.tree()->setCurrentItem(*it);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no node ") + path));
}

QStringList captions(QMenu *menu)
{
    QStringList list;
    for (QAction *a : menu->actions())
        list << a->text();
    return list;
}

// Index of the first checked action, or -1 if none is checked.
int marked(QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions.at(i)->isChecked())
            return i;
    }
    return -1;
}

const QString kSaege = QStringLiteral("Import.Alle.WZXDAT-SAEGE");
const QString kInd = QStringLiteral("Import.Alle.WZXDAT-IND");
const QString kProtSaege = QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE");
const QString kProtInd = QStringLiteral("Messprotokolle.Alle.WZXDAT-IND");
const QString kFirma = QStringLiteral("Konfiguration.Firmeneinstellungen");
const QString kKlassen = QStringLiteral("Konfiguration.Stärkeklassen");
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test: some tests unregister views, so the registry and the call log start
    // fresh every time.
    void init()
    {
        registerFakes();
        g_calls.clear();
    }

    void startState()
    {
        TMain_Form form;
        QCOMPARE(form.windowTitle(), QStringLiteral("WZX-Revizi"));
        QCOMPARE(currentPath(form), kSaege);
        QCOMPARE(form.dockedViewName(), QStringLiteral("saege"));
        // The start path kSaege begins with "Import.", so the saege view enters with check off and
        // import mode 1.
        QCOMPARE(g_calls.mid(0, 3), (QStringList{QStringLiteral("saege created"),
                                                 QStringLiteral("saege SetCheckMode 0 0"),
                                                 QStringLiteral("saege SetImportMode 1")}));
        // saege in import mode offers delete, check and a print popup but no new record, and with
        // a single history entry there is nowhere to go back or forward.
        for (const char *name : {"Del_Action", "Check_Action", "Drucken_Action", "Import_Action", "Schliessen_Action"})
            QVERIFY2(action(form, name)->isEnabled(), name);
        for (const char *name : {"Neu_Action", "Zuruck_Action", "Vor_Action"})
            QVERIFY2(!action(form, name)->isEnabled(), name);
        QCOMPARE(form.printButtonMenu(), form.printPopup(QStringLiteral("Druck_Popup")));
        QCOMPARE(captions(form.printPopup(QStringLiteral("Druck_Popup"))),
                 (QStringList{"Fuhrinfo A", "Fuhrinfo B", "Fuhrauswertung", "Einzelstamm", "Sortiment",
                              "Importierte Fuhren", "Fehlerreport", "Prüfprotokoll"}));
        // Each print popup marks its first entry until another is picked.
        QCOMPARE(marked(form.printPopup(QStringLiteral("Druck_Popup"))), 0);
        QCOMPARE(captions(form.printPopup(QStringLiteral("DruckInd_Popup"))), (QStringList{"Fuhrinfo", "Importierte Fuhren", "Fehlerreport", "Prüfprotokoll"}));
        QCOMPARE(marked(form.printPopup(QStringLiteral("DruckInd_Popup"))), 0);
        QCOMPARE(captions(form.navPopup()), QStringList{kSaege});
        QCOMPARE(captions(form.navigationMenu()), QStringList{kSaege});
        // The whole tree is expanded.
        for (QTreeWidgetItemIterator it(form.tree()); *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
        // Three top-level nodes; the third is Konfiguration, which the click test relies on.
        QCOMPARE(form.tree()->topLevelItemCount(), 3);
    }

    void innerNodesLeadToFirstChild_data()
    {
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("child");
        QTest::newRow("Import.Alle") << "Import.Alle" << kSaege;
        QTest::newRow("Messprotokolle.Alle") << "Messprotokolle.Alle" << kProtSaege;
        QTest::newRow("Konfiguration") << "Konfiguration" << kFirma;
    }
    void innerNodesLeadToFirstChild()
    {
        QFETCH(QString, inner);
        QFETCH(QString, child);
        TMain_Form form;
        // Selecting kKlassen first makes the move to the inner node a real change; the inner node
        // itself never enters the history, only the child it leads to.
        select(form, kKlassen);
        select(form, inner);
        // QTRY waits because the step to the first child is taken after the current event, not at
        // once.
        QTRY_COMPARE(currentPath(form), child);
        QCOMPARE(form.history().path(0), child);
        QVERIFY(!form.history().paths().contains(inner));
    }

    void historyBackTwiceThenNewNode()
    {
        TMain_Form form; // A = the start path
        select(form, kFirma);   // B
        select(form, kKlassen); // C
        action(form, "Zuruck_Action")->trigger();
        action(form, "Zuruck_Action")->trigger();
        QCOMPARE(currentPath(form), kSaege);
        QCOMPARE(form.dockedViewName(), QStringLiteral("saege"));
        QVERIFY(!action(form, "Zuruck_Action")->isEnabled());
        QVERIFY(action(form, "Vor_Action")->isEnabled());
        // The history lists newest first: after A, B, C and two steps back it reads C, B, A with A
        // marked at index 2.
        QCOMPARE(captions(form.navPopup()), (QStringList{kKlassen, kFirma, kSaege}));
        QCOMPARE(marked(form.navPopup()), 2);
        QTRY_COMPARE(marked(form.navigationMenu()), 2); // the menu's mark follows after the event

        action(form, "Vor_Action")->trigger();
        QCOMPARE(currentPath(form), kFirma);
        QVERIFY(action(form, "Zuruck_Action")->isEnabled());
        QVERIFY(action(form, "Vor_Action")->isEnabled());

        // A new path goes to the front even with entries ahead: from B with C ahead, D makes D, C,
        // B, A, and nothing is ahead any more.
        select(form, kInd); // D
        QCOMPARE(captions(form.navPopup()), (QStringList{kInd, kKlassen, kFirma, kSaege}));
        QCOMPARE(captions(form.navigationMenu()), (QStringList{kInd, kKlassen, kFirma, kSaege}));
        QCOMPARE(marked(form.navPopup()), 0);
        QCOMPARE(marked(form.navigationMenu()), 0);
        QVERIFY(action(form, "Zuruck_Action")->isEnabled());
        QVERIFY(!action(form, "Vor_Action")->isEnabled());
    }

    // Going to a list, as --navigate does or as a click in the tree does, enters it once: the tree that
    // follows must not navigate a second time (which reads the list again).
    void navigationEntersThePathOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("byTree");
        QTest::addColumn<QStringList>("calls");
        // saege stays docked from kSaege to kProtSaege and only enters again with import mode 0;
        // kProtInd needs the other view, so saege goes and ind comes.
        QTest::newRow("truckload list, --navigate") << kProtSaege << false
                                                    << QStringList{"saege SetCheckMode 0 0", "saege SetImportMode 0"};
        QTest::newRow("truckload list, tree") << kProtSaege << true
                                              << QStringList{"saege SetCheckMode 0 0", "saege SetImportMode 0"};
        QTest::newRow("other family, --navigate")
            << kProtInd << false << QStringList{"saege freed", "ind created", "ind SetCheckMode 0 0", "ind SetImportMode 0"};
    }
    void navigationEntersThePathOnce()
    {
        QFETCH(QString, path);
        QFETCH(bool, byTree);
        QFETCH(QStringList, calls);
        TMain_Form form;
        // Cleared after the start so only the calls of this one navigation are compared.
        g_calls.clear();
        if (byTree)
            select(form, path);
        else
            form.NavigateTo(path, -1);
        QCOMPARE(withoutClosing(g_calls), calls);
        QCOMPARE(currentPath(form), path);
    }

    void sameNodeTwiceAddsOneEntry()
    {
        TMain_Form form;
        form.NavigateTo(kFirma, -1);
        form.NavigateTo(kFirma, -1);
        // The second visit to the current path adds nothing: the start plus kFirma make 2.
        QCOMPARE(form.history().count(), 2);
        // An older visit stays where it is when the path comes again later.
        form.NavigateTo(kSaege, -1);
        QCOMPARE(captions(form.navPopup()), (QStringList{kSaege, kFirma, kSaege}));
    }

    void pickingHistoryEntries()
    {
        TMain_Form form;
        select(form, kFirma);
        g_calls.clear();
        // The marked entry: nothing happens, it stays marked.
        form.navigationMenu()->actions().at(0)->trigger();
        QVERIFY(g_calls.isEmpty());
        QCOMPARE(marked(form.navigationMenu()), 0);
        QCOMPARE(form.history().count(), 2);
        // An unmarked entry of the menu navigates through its twin and adds nothing.
        form.navigationMenu()->actions().at(1)->trigger();
        QCOMPARE(currentPath(form), kSaege);
        QCOMPARE(form.history().count(), 2);
        QCOMPARE(marked(form.navPopup()), 1);
        QTRY_COMPARE(marked(form.navigationMenu()), 1);
        QVERIFY(!action(form, "Zuruck_Action")->isEnabled());
        QVERIFY(action(form, "Vor_Action")->isEnabled());
    }

    void printPopupsAreRadioGroups()
    {
        TMain_Form form;
        // Fehlerreport is entry 6 of Druck_Popup; picking it prints at once and marks it, and
        // Drucken then prints whatever is marked.
        QAction *fehlerreport = form.printPopup(QStringLiteral("Druck_Popup"))->findChild<QAction *>(QStringLiteral("Fehlerreport"));
        QVERIFY(fehlerreport);
        g_calls.clear();
        fehlerreport->trigger();
        QCOMPARE(g_calls, QStringList{QStringLiteral("saege print FehlerreportSaege.fr3")});
        QCOMPARE(marked(form.printPopup(QStringLiteral("Druck_Popup"))), 6);
        fehlerreport->trigger(); // a marked entry stays marked and prints again
        QCOMPARE(marked(form.printPopup(QStringLiteral("Druck_Popup"))), 6);
        g_calls.clear();
        action(form, "Drucken_Action")->trigger();
        QCOMPARE(g_calls, QStringList{QStringLiteral("saege print FehlerreportSaege.fr3")});
        // Entry 2, Fuhrauswertung, prints the Fuhrprotokoll.fr3 template.
        form.printPopup(QStringLiteral("Druck_Popup"))->actions().at(2)->trigger();
        QCOMPARE(marked(form.printPopup(QStringLiteral("Druck_Popup"))), 2);
        QCOMPARE(g_calls.last(), QStringLiteral("saege print Fuhrprotokoll.fr3"));

        // Switching to ind puts its own popup under the print button, still marked at entry 0,
        // Fuhrinfo.
        select(form, kInd);
        QCOMPARE(form.printButtonMenu(), form.printPopup(QStringLiteral("DruckInd_Popup")));
        g_calls.clear();
        action(form, "Drucken_Action")->trigger();
        QCOMPARE(g_calls, QStringList{QStringLiteral("ind print FuhrinfoInd.fr3")});
        form.printPopup(QStringLiteral("DruckInd_Popup"))->actions().at(1)->trigger();
        QCOMPARE(g_calls.last(), QStringLiteral("ind print FuhrListeInd.fr3"));
        QCOMPARE(marked(form.printPopup(QStringLiteral("DruckInd_Popup"))), 1);
        QCOMPARE(marked(form.printPopup(QStringLiteral("Druck_Popup"))), 2); // each popup keeps its own mark

        select(form, kFirma); // no protocol view: printing is off, the drop-down stays as it was
        QVERIFY(!action(form, "Drucken_Action")->isEnabled());
        QCOMPARE(form.printButtonMenu(), form.printPopup(QStringLiteral("DruckInd_Popup")));
    }

    void checkToggleAndModes()
    {
        TMain_Form form;
        g_calls.clear();
        action(form, "Check_Action")->trigger();
        QVERIFY(action(form, "Check_Action")->isChecked());
        // The button passes its state with page true; on a later entry a protocol view gets the
        // same state with page false.
        QCOMPARE(g_calls, QStringList{QStringLiteral("saege SetCheckMode 1 1")});
        // The same view stays docked from the import list to the truckload list.
        QWidget *saege = form.dockedView()->viewWidget();
        g_calls.clear();
        // kProtSaege is no import path, so import mode goes to 0 and Del with it.
        select(form, kProtSaege);
        QCOMPARE(form.dockedView()->viewWidget(), saege);
        QCOMPARE(g_calls, (QStringList{QStringLiteral("saege SetCheckMode 1 0"),
                                       QStringLiteral("saege SetImportMode 0")}));
        QVERIFY(!action(form, "Del_Action")->isEnabled());
        // A protocol view opened later follows the button without switching pages.
        g_calls.clear();
        select(form, kProtInd);
        QCOMPARE(withoutClosing(g_calls), (QStringList{QStringLiteral("saege freed"), QStringLiteral("ind created"),
                                       QStringLiteral("ind SetCheckMode 1 0"), QStringLiteral("ind SetImportMode 0")}));
        QVERIFY(!action(form, "Del_Action")->isEnabled());
        // kInd is an import path again, so ind offers delete and Del goes to it.
        select(form, kInd);
        QVERIFY(action(form, "Del_Action")->isEnabled());
        g_calls.clear();
        action(form, "Del_Action")->trigger();
        QCOMPARE(g_calls, QStringList{QStringLiteral("ind deleteRecord")});
    }

    void classListGetsNewAndDelete()
    {
        TMain_Form form;
        // klassen may create and delete but has no check mode or print menu, so those two commands
        // are off.
        select(form, kKlassen);
        QVERIFY(action(form, "Neu_Action")->isEnabled());
        QVERIFY(action(form, "Del_Action")->isEnabled());
        QVERIFY(!action(form, "Check_Action")->isEnabled());
        QVERIFY(!action(form, "Drucken_Action")->isEnabled());
        g_calls.clear();
        action(form, "Neu_Action")->trigger();
        action(form, "Del_Action")->trigger();
        QCOMPARE(g_calls, (QStringList{QStringLiteral("klassen newRecord"), QStringLiteral("klassen deleteRecord")}));
    }

    void importAction()
    {
        TMain_Form form;
        g_calls.clear();
        // Elsewhere: the check view is docked without refreshing its runs, then the import starts.
        action(form, "Import_Action")->trigger();
        QCOMPARE(currentPath(form), QStringLiteral("Import"));
        QCOMPARE(withoutClosing(g_calls), (QStringList{QStringLiteral("saege freed"), QStringLiteral("check created"),
                                       QStringLiteral("check StartImport")}));
        // The check view may create, so Neu comes on with it.
        QVERIFY(action(form, "Neu_Action")->isEnabled());
        // With "Import" selected the import starts at once.
        g_calls.clear();
        action(form, "Import_Action")->trigger();
        QCOMPARE(g_calls, QStringList{QStringLiteral("check StartImport")});
        g_calls.clear();
        action(form, "Neu_Action")->trigger();
        QCOMPARE(g_calls, QStringList{QStringLiteral("check newRecord")});
        // A later visit shows the import runs as usual.
        select(form, kFirma);
        g_calls.clear();
        select(form, QStringLiteral("Import"));
        QCOMPARE(withoutClosing(g_calls), (QStringList{QStringLiteral("firma freed"), QStringLiteral("check created"),
                                       QStringLiteral("check ShowImportRuns")}));
    }

    void pathWithoutViewIsNoHistoryEntry()
    {
        // Without a view for kFirma nothing docks, the visit stays out of the history and no view
        // command is offered.
        unregisterView(QStringLiteral("firma"));
        TMain_Form form;
        select(form, kFirma);
        QVERIFY(!form.dockedView());
        QCOMPARE(form.history().count(), 1);
        for (const char *name : {"Neu_Action", "Del_Action", "Check_Action", "Drucken_Action"})
            QVERIFY2(!action(form, name)->isEnabled(), name);
    }

    void importIsOfferedOnlyWithAViewToImportInto()
    {
        // With no check view registered there is no view to import into, so Import is off and its
        // trigger leaves the window where it was.
        unregisterView(QStringLiteral("check"));
        TMain_Form form;
        QVERIFY(!action(form, "Import_Action")->isEnabled());
        g_calls.clear();
        action(form, "Import_Action")->trigger();
        QVERIFY(g_calls.isEmpty());
        QCOMPARE(currentPath(form), kSaege);
    }

    // A database made by a newer version is open only for reading: nothing that writes is offered, the
    // disabled commands say why, and a command that comes anyway (a drop, a key) is refused with it.
    void readOnlyDatabaseOffersNoWriting()
    {
        test::ScriptedInteraction answers;
        test::TestProgramFolder folder;
        {
            // The version goes in through a connection of its own, closed at the end of the block,
            // so the data module opens a file claiming schema version kSchemaVersion + 1.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(folder.databasePath());
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1));
        }
        // The connection is removed only after the block, once its last QSqlDatabase handle is
        // gone.
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm && isReadOnly(*dm));
        // Cleared so only the refusals of the calls below are counted.
        answers.informations.clear();
        TMain_Form form;
        select(form, kKlassen);
        for (const char *name : {"Neu_Action", "Del_Action", "Import_Action", "Datenbankentleeren1"}) {
            QAction *writing = action(form, name);
            QVERIFY2(!writing->isEnabled(), name);
            QCOMPARE(writing->toolTip(), readOnlyDatabaseText());
        }
        g_calls.clear();
        form.Neu();
        form.Loeschen();
        form.Import();
        form.ImportDropped({QStringLiteral("/tmp/Lieferung.zip")});
        QVERIFY2(g_calls.isEmpty(), qPrintable(g_calls.join(QLatin1Char(','))));
        // One refusal for each of the four calls, and none of them reaches the docked view.
        QCOMPARE(answers.informations, QStringList(4, readOnlyDatabaseText()));
        folder.closeDataModule();
    }

    void viewsCloseBeforeTheyAreFreed()
    {
        test::ScriptedInteraction answers;
        TMain_Form form;
        g_calls.clear();
        select(form, kFirma);
        // Leaving a view runs aboutToClose, then frees the widget, and only then makes the next
        // view.
        QCOMPARE(g_calls.mid(0, 3), (QStringList{QStringLiteral("saege aboutToClose"), QStringLiteral("saege freed"),
                                                 QStringLiteral("firma created")}));
        // Closing work that fails is reported; the view goes anyway and the window stays usable.
        g_failNextClose = true;
        select(form, kKlassen);
        QCOMPARE(answers.errors, QStringList{QStringLiteral("Die Ansicht konnte nicht geschlossen werden.")});
        QCOMPARE(form.dockedViewName(), QStringLiteral("klassen"));
        // findChild by the object name set in FakeView's constructor shows the failed view was
        // still freed.
        QVERIFY(!form.findChild<QWidget *>(QStringLiteral("firma")));
    }

    void navigationMenuOpensOnceItHasEntries()
    {
        unregisterAllViews();
        TMain_Form form; // the start path has no view: no history yet
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QMenuBar *bar = form.findChild<QMenuBar *>(QStringLiteral("MenuToolbar"));
        QAction *navigation = form.navigationMenu()->menuAction();
        // With an empty history the Navigation menu is disabled and a click on its title opens
        // nothing.
        QVERIFY(!navigation->isEnabled());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(navigation).center());
        QVERIFY(!form.navigationMenu()->isVisible());

        registerFakes();
        // The first visit with a view makes the first history entry and enables the menu; two
        // rounds show it opens again after being closed.
        form.NavigateTo(kFirma, -1);
        QVERIFY(navigation->isEnabled());
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(navigation).center());
            QTRY_VERIFY(form.navigationMenu()->isVisible());
            form.navigationMenu()->close();
            QTRY_VERIFY(!form.navigationMenu()->isVisible());
        }
    }

    void clickOnAnInnerNodeHighlightsItsFirstChild()
    {
        TMain_Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Top-level item 2 is Konfiguration; the click ends on its first child, which alone is
        // selected and heads the history.
        QTreeWidgetItem *konfiguration = form.tree()->topLevelItem(2);
        QTest::mouseClick(form.tree()->viewport(), Qt::LeftButton, {},
                          form.tree()->visualItemRect(konfiguration).center());
        QTRY_COMPARE(currentPath(form), kFirma);
        QCOMPARE(form.tree()->selectedItems(), QList<QTreeWidgetItem *>{konfiguration->child(0)});
        QCOMPARE(form.history().path(0), kFirma);
    }

    void splitterKeepsTreeWiderThanMinimum()
    {
        TMain_Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.splitter()->handleWidth(), 4);
        // The tree starts 181 pixels wide; a width of 20 is raised to more than 50, while 60 is
        // kept as asked.
        QCOMPARE(form.splitter()->sizes().front(), 181);
        form.splitter()->setSizes({20, 1000});
        QVERIFY(form.splitter()->sizes().front() > 50);
        form.splitter()->setSizes({60, 1000});
        QCOMPARE(form.splitter()->sizes().front(), 60);
        // The docked view fills the dock panel after every change.
        QCOMPARE(form.dockedView()->viewWidget()->size(), form.dockPanel()->size());
    }

    // The tool bar's commands have keys and tips that name them; F5 reads the view again; "Entf"
    // deletes only from a list, never from a text field.
    void keysOfTheCommands()
    {
        TMain_Form form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(action(form, "Import_Action")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QCOMPARE(action(form, "Drucken_Action")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(action(form, "Import_Action")->toolTip(), QStringLiteral("Dateien, Ordner oder ZIP-Archive importieren (Strg+I)"));
        // Each tool bar command's tip differs from its text, as Import's shows with its key in
        // brackets.
        for (const char *name : {"Import_Action", "Drucken_Action", "Neu_Action", "Del_Action", "Zuruck_Action", "Vor_Action",
                                 "Check_Action", "Schliessen_Action"})
            QVERIFY2(action(form, name)->toolTip() != action(form, name)->text(), name);

        g_calls.clear();
        // F5 reaches the docked view as refresh even with the focus in the tree.
        QTest::keyClick(form.tree(), Qt::Key_F5);
        QCOMPARE(g_calls, QStringList{QStringLiteral("saege refresh")});

        QWidget *view = form.dockedView()->viewWidget();
        // A list and a text field inside the docked view show where Delete goes: in the text field
        // it removes the character after the cursor, "abc" becoming "bc", and only in the list
        // does it delete a record.
        auto *list = new QTableView(view);
        auto *text = new QLineEdit(QStringLiteral("abc"), view);
        list->show();
        text->show();
        g_calls.clear();
        text->setFocus();
        text->setCursorPosition(0);
        QTest::keyClick(text, Qt::Key_Delete);
        QCOMPARE(text->text(), QStringLiteral("bc"));
        QVERIFY(g_calls.isEmpty());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(g_calls, QStringList{QStringLiteral("saege deleteRecord")});

        select(form, kKlassen);
        // Alt+Left and Alt+Right step back and forward through the history like Zuruck and Vor.
        QTest::keyClick(form.tree(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(currentPath(form), kSaege);
        QTest::keyClick(form.tree(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(currentPath(form), kKlassen);
    }

    // The menus have access keys; the SQL console is reached from "Datei".
    void menusHaveAccessKeysAndTheConsole()
    {
        TMain_Form form;
        QStringList titles;
        for (QAction *menu : form.findChild<QMenuBar *>(QStringLiteral("MenuToolbar"))->actions())
            titles << menu->text();
        QCOMPARE(titles, QStringList({"&Datei", "&Navigation", "&Hilfe"}));
        // "Datei1" is the Datei menu's object name; its first two entries carry access keys too.
        auto *datei = form.findChild<QMenu *>(QStringLiteral("Datei1"));
        QCOMPARE(captions(datei).mid(0, 2), QStringList({"SQL-&Konsole...", "Datenbank &entleeren"}));
        QVERIFY(form.findChild<QAction *>(QStringLiteral("SqlKonsole1")));
    }

    // Size, position, the tree's width and the last path come back at the next start, from the
    // user's own settings; with the session memory off nothing is read or kept.
    void sessionComesBack()
    {
        test::SessionMemory session;
        {
            TMain_Form form;
            form.show();
            select(form, kKlassen);
            form.resize(900, 640);
            form.splitter()->setSizes({260, 640});
            // Closing the first window stores size, tree width and path; the second reads them
            // with restoreSession before it is shown.
            form.close();
        }
        {
            TMain_Form form;
            form.restoreSession();
            form.show();
            QCOMPARE(currentPath(form), kKlassen);
            QCOMPARE(form.dockedViewName(), QStringLiteral("klassen"));
            QCOMPARE(form.size(), QSize(900, 640));
            QCOMPARE(form.splitter()->sizes().value(0), 260);
        }
        // With the settings off, restoreSession brings nothing back and a new window starts at
        // kSaege.
        UserSettings::setEnabled(false);
        TMain_Form fresh;
        fresh.restoreSession();
        QCOMPARE(currentPath(fresh), kSaege);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
