// SPDX-License-Identifier: GPL-3.0-or-later
// The diameter-class list: editing in its dialog, the rebuild of the class views when it goes away,
// and its place in the main window.
#include "ModalAnswer.h"
#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "ui/widgets/DBControls.h"
#include "shell/widgets/MainForm.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"
#include "masterdata/widgets/StaerkaklassenForm.h"

#include <QAction>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {
// Reads a view's column names from the record layout of a query that matches no row. It returns an
// empty list when the query fails, for example when the view does not exist.
QStringList viewColumns(TMainDataModule *dm, const QString &view)
{
    QSqlQuery q(dm->database());
    if (!q.exec(QStringLiteral("select * from %1 where 1=0").arg(view)))
        return {};
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    return names;
}

// Returns the stored CREATE text of the named view from sqlite_master. The result is empty when no
// such view exists, which the tests read as the view being dropped, and comparing two results
// shows whether the definition changed.
QString viewSql(TMainDataModule *dm, const QString &view)
{
    QSqlQuery q(dm->database());
    q.prepare(QStringLiteral("select sql from sqlite_master where type='view' and name=:NAME"));
    q.bindValue(QStringLiteral(":NAME"), view);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

// Types any characters, also those without a key of their own.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent as a press and release pair with Qt::Key_unknown and the character as
    // event text. What the edit accepts is then decided by its handling of the text, not by a key
    // code.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Selects the class row with that name.
void selectClass(TStaerkaklassen_Form &list, const QString &name)
{
    // locate makes the match the query's current row. A failed QVERIFY records the failure but
    // returns only from this helper, so the calling slot goes on running.
    QVERIFY(list.query()->locate(QStringLiteral("STK_NAME"), name));
}
} // namespace

// init gives each slot a fresh test program folder and data module, and cleanup drops them, so
// every slot starts from the same master data.
class TestClassList : public QObject
{
    Q_OBJECT
private:
    // Owns the folder that m_dm is opened from. m_dm is used only between init and cleanup.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Opened by the folder and not deleted here.
    TMainDataModule *m_dm = nullptr;

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        m_dm = m_folder->openDataModule();
        QVERIFY(m_dm);
    }
    void cleanup() { m_folder.reset(); }

    void editingAClassRebuildsBothViews()
    {
        // The old column must exist first, so that its absence after the edit proves the view was
        // rebuilt.
        QVERIFY(viewColumns(m_dm, QStringLiteral("xFPQUAL")).contains(QStringLiteral("fm_1a")));
        {
            TStaerkaklassen_Form list;
            selectClass(list, QStringLiteral("1a"));
            // The handler is registered before EditKlasse opens the dialog and then drives it.
            // Select-all followed by typing replaces the name rather than appending to it, and the
            // save button confirms the edit.
            whenModalShows<TRecordEditDialog>([](TRecordEditDialog *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Stärkeklasse"));
                auto *name = d->findChild<TDBEdit *>(QStringLiteral("DBEdit1"));
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Mitte1"));
                d->saveButton()->click();
            });
            list.EditKlasse();
            // The saved rename is only recorded as pending here; the next check shows the view
            // still has the old column.
            QVERIFY(list.ClassesChanged());
            // The views change only when the window goes away.
            QVERIFY(viewColumns(m_dm, QStringLiteral("xFPQUAL")).contains(QStringLiteral("fm_1a")));
            // The list is destroyed at the closing brace, and that is where the test expects the
            // rebuild.
            list.reject(); // the user closes the window
        }
        // Renaming 1a to Mitte1 must produce fm_Mitte1 and Stk_Mitte1 in xFPQUAL and xMitte1 in
        // xFP_HA_Q, with no fm_1a left.
        const QStringList quality = viewColumns(m_dm, QStringLiteral("xFPQUAL"));
        QVERIFY(quality.contains(QStringLiteral("fm_Mitte1")));
        QVERIFY(quality.contains(QStringLiteral("Stk_Mitte1")));
        QVERIFY(!quality.contains(QStringLiteral("fm_1a")));
        QVERIFY(viewColumns(m_dm, QStringLiteral("xFP_HA_Q")).contains(QStringLiteral("xMitte1")));
    }

    // Typing followed by cancel counts as no change, so the stored SQL of xFPQUAL must be byte for
    // byte the same afterwards.
    void unchangedOrCancelledLeavesViews()
    {
        const QString before = viewSql(m_dm, QStringLiteral("xFPQUAL"));
        {
            TStaerkaklassen_Form list;
            whenModalShows<TRecordEditDialog>([](TRecordEditDialog *d) {
                QTest::keyClicks(d->findChild<TDBEdit *>(QStringLiteral("DBEdit1")), QStringLiteral("x"));
                d->cancelButton()->click();
            });
            list.EditKlasse();
            QVERIFY(!list.ClassesChanged());
            list.reject();
        }
        QCOMPARE(viewSql(m_dm, QStringLiteral("xFPQUAL")), before);
    }

    void deletingTheLastClassDropsBothViews()
    {
        ScriptedInteraction answers;
        {
            TStaerkaklassen_Form list;
            // One "yes" answer is queued for each class. Each DeleteKlasse removes the current
            // row, so calling it once per class empties the list, as the next check asserts.
            const int classes = list.query()->recordCount();
            for (int i = 0; i < classes; ++i)
                answers.answers << true;
            for (int i = 0; i < classes; ++i)
                list.DeleteKlasse();
            QVERIFY(list.query()->isEmpty());
            // The questions are cleared so that the check below sees only what the extra call on
            // the empty list asked.
            answers.questions.clear();
            list.DeleteKlasse(); // an empty list asks nothing
            QVERIFY(answers.questions.isEmpty());
            list.reject();
        }
        // With no class left, both views must be gone and no error may have been shown while they
        // were rebuilt.
        QVERIFY(viewSql(m_dm, QStringLiteral("xFP_HA_Q")).isEmpty());
        QVERIFY(viewSql(m_dm, QStringLiteral("xFPQUAL")).isEmpty());
        QVERIFY(answers.errors.isEmpty());
    }

    // Renaming 1b to 1a leaves two classes with one name. Closing the list must then show exactly
    // one error, and xFPQUAL must not exist afterwards.
    void twoClassesOfOneNameAreReported()
    {
        ScriptedInteraction answers;
        {
            TStaerkaklassen_Form list;
            selectClass(list, QStringLiteral("1b"));
            whenModalShows<TRecordEditDialog>([](TRecordEditDialog *d) {
                auto *name = d->findChild<TDBEdit *>(QStringLiteral("DBEdit1"));
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("1a"));
                d->saveButton()->click();
            });
            list.EditKlasse();
            list.reject();
        }
        QCOMPARE(answers.errors, QStringList{QStringLiteral("Fehler bei der Definierung")});
        QVERIFY(viewSql(m_dm, QStringLiteral("xFPQUAL")).isEmpty());
    }

    // A wrong number is reported once, under the caption the user sees. The error message taking the
    // focus from the edit hands nothing over a second time.
    void wrongNumberIsReportedOnceByItsCaption()
    {
        ScriptedInteraction answers;
        TStaerkaklassen_Form list;
        selectClass(list, QStringLiteral("1a"));
        // DBEdit3 is the field captioned 'Bis', as the expected message shows. The FocusOut sent
        // after the refused save stands for the message box taking focus, and it must not produce
        // a second error.
        whenModalShows<TRecordEditDialog>([&](TRecordEditDialog *d) {
            auto *upper = d->findChild<TDBEdit *>(QStringLiteral("DBEdit3"));
            upper->selectAll();
            QTest::keyClicks(upper, QStringLiteral("abc"));
            d->saveButton()->click();
            QFocusEvent toMessage(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(upper, &toMessage);
            // Cancel closes the dialog without a change, so ClassesChanged stays false.
            d->cancelButton()->click();
        });
        list.EditKlasse();
        QCOMPARE(answers.errors, QStringList{QStringLiteral("'abc' ist kein gültiger Wert für das Feld 'Bis'")});
        QVERIFY(!list.ClassesChanged());
    }

    void nameTakesAsciiLettersAndDigitsOnly()
    {
        TStaerkaklassen_Form list;
        bool refusedClose = false;
        whenModalShows<TRecordEditDialog>([&](TRecordEditDialog *d) {
            auto *name = d->findChild<TDBEdit *>(QStringLiteral("DBEdit1"));
            // "7a b_ä" keeps only "7ab", because the blank, the underscore and the umlaut are
            // dropped. Text inserted as if pasted is filtered the same way: "-x y" adds "xy".
            typeText(name, QStringLiteral("7a b_ä"));
            QCOMPARE(name->text(), QStringLiteral("7ab"));
            QTest::keyClick(name, Qt::Key_Backspace);
            QCOMPARE(name->text(), QStringLiteral("7a"));
            name->insert(QStringLiteral("-x y")); // as pasted
            QCOMPARE(name->text(), QStringLiteral("7axy"));
            // close() is refused while the new row is being edited, so the dialog stays visible
            // until cancel closes it.
            d->close();
            refusedClose = d->isVisible();
            d->cancelButton()->click();
        });
        list.NewKlasse();
        QVERIFY(refusedClose);
        QVERIFY(!list.ClassesChanged());
    }

    void dockedInMainWindow()
    {
        ScriptedInteraction answers;
        registerBuiltInViews();
        TMain_Form form;
        // The tree is searched by node path, and selecting the matching item docks the class list,
        // as the following checks expect.
        for (QTreeWidgetItemIterator it(form.tree()); *it; ++it) {
            if (TMain_Form::NodePath(*it) == QStringLiteral("Konfiguration.Stärkeklassen"))
                form.tree()->setCurrentItem(*it);
        }
        QCOMPARE(form.dockedViewName(), QStringLiteral("Stärkeklassen"));
        auto *list = qobject_cast<TStaerkaklassen_Form *>(form.dockedView()->viewWidget());
        QVERIFY(list);
        const int rows = list->query()->recordCount();
        whenModalShows<TRecordEditDialog>([](TRecordEditDialog *d) {
            QTest::keyClicks(d->findChild<TDBEdit *>(QStringLiteral("DBEdit1")), QStringLiteral("Neu9"));
            QTest::keyClicks(d->findChild<TDBEdit *>(QStringLiteral("DBEdit2")), QStringLiteral("100"));
            QTest::keyClicks(d->findChild<TDBEdit *>(QStringLiteral("DBEdit3")), QStringLiteral("120"));
            d->saveButton()->click();
        });
        // The main window's actions reach the docked list. Neu_Action adds one row through the
        // dialog, and Del_Action asks once; the "no" answer keeps the row.
        form.findChild<QAction *>(QStringLiteral("Neu_Action"))->trigger();
        QCOMPARE(list->query()->recordCount(), rows + 1);
        answers.answers << false;
        form.findChild<QAction *>(QStringLiteral("Del_Action"))->trigger();
        QCOMPARE(answers.questions, QStringList{QStringLiteral("Sind Sie sicher?")});
        // Docking another view frees the list, which rebuilds the views first.
        form.NavigateTo(QStringLiteral("Konfiguration.Firmeneinstellungen"), -1);
        // Leaving the docked list must have rebuilt the views with the new class Neu9.
        QVERIFY(viewColumns(m_dm, QStringLiteral("xFPQUAL")).contains(QStringLiteral("fm_Neu9")));
    }

    void emptyingTheDatabaseDocksAFreshView()
    {
        ScriptedInteraction answers;
        registerBuiltInViews();
        TMain_Form form;
        form.NavigateTo(QStringLiteral("Konfiguration.Stärkeklassen"), -1);
        // A QPointer becomes null when its widget is deleted, so !before below proves the old list
        // was destroyed and not reused.
        QPointer<QWidget> before = form.dockedView()->viewWidget();
        answers.answers << true;
        form.findChild<QAction *>(QStringLiteral("Datenbankentleeren1"))->trigger();
        QCOMPARE(answers.questions, QStringList{QStringLiteral("Sind Sie sicher?")});
        QVERIFY(answers.errors.isEmpty());
        QVERIFY(!before);
        QCOMPARE(form.dockedViewName(), QStringLiteral("Stärkeklassen"));
        auto *list = qobject_cast<TStaerkaklassen_Form *>(form.dockedView()->viewWidget());
        QVERIFY(list && list->query()->recordCount() > 0); // master data stays
        // After emptying, a file at the database path with "_" appended is expected to exist.
        QVERIFY(QFile::exists(m_folder->databasePath() + QStringLiteral("_")));
    }
};

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(TestClassList)
#include "tst_class_list.moc"
