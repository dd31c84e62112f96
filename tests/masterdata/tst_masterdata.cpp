// SPDX-License-Identifier: GPL-3.0-or-later
// The master-data editors: company settings, qualities, mill lengths and error texts, on the SQLite file
// and on a server database of the test cluster (PostgresTestServer), every case on both.
#include "ModalAnswer.h"
#include "data/MainDataModule.h"
#include "data/dataset/TQuery.h"
#include "grid/widgets/TCCDBGrid.h"
#include "import/FieldValidation.h"
#include "masterdata/MasterDataQueries.h"
#include "ui/widgets/DBControls.h"
#include "masterdata/CodeLists.h"
#include "masterdata/widgets/CodeListForm.h"
#include "masterdata/widgets/FehlermeldungenForm.h"
#include "masterdata/widgets/FirmeneinstellungenForm.h"
#include "masterdata/widgets/QualitatForm.h"
#include "masterdata/widgets/WerkslangeForm.h"
#include "support/ScriptedInteraction.h"
#include "support/EngineDatabase.h"
#include "support/TestProgramFolder.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {
// Runs the SQL and returns the first column of each row as text. If the query fails, it returns
// the single entry "error: " plus the SQL, so a QCOMPARE against the expected values fails and
// shows the statement.
QStringList column(TMainDataModule *dm, const QString &sql)
{
    QStringList values;
    QSqlQuery q(dm->database());
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + sql};
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Looks up an edit by object name; the tests pass field names, such as Q_KURZEL. The result is
// null when no edit has that name.
TDBEdit *edit(QWidget *window, const char *field) { return window->findChild<TDBEdit *>(QString::fromLatin1(field)); }

// Types into a field of the dialog and saves.
void typeAndSave(TRecordEditDialog *dialog, const char *field, const QString &text, bool *saveWasEnabled = nullptr)
{
    // The save button's state is read before anything is typed, so the caller learns how the
    // dialog started.
    if (saveWasEnabled)
        *saveWasEnabled = dialog->saveButton()->isEnabled();
    TDBEdit *e = edit(dialog, field);
    // Select-all makes the typed text replace the field's content instead of being appended to it.
    e->selectAll();
    QTest::keyClicks(e, text);
    dialog->saveButton()->click();
}
// A key pressed in the list's grid.
void pressKey(TMasterListForm &list, Qt::Key key)
{
    // Showing and activating the window and focusing the grid view makes the key click arrive as a
    // real key press would.
    list.show();
    QApplication::setActiveWindow(&list);
    list.grid()->view()->setFocus();
    QTest::keyClick(list.grid()->view(), key);
}
} // namespace

// initTestCase_data adds one global row per engine, so every slot runs on each engine. init opens
// a new EngineDatabase for the current row, and QVERIFY2 gives the reason when that engine cannot
// be used.
class TestMasterData : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<EngineDatabase> m_engine;
    TMainDataModule *m_dm = nullptr;

private slots:
    void initTestCase_data() { EngineDatabase::addEngineRows(); }
    void init()
    {
        // Reads the engine column of the current global data row that initTestCase_data added.
        QFETCH_GLOBAL(QString, engine);
        m_engine = std::make_unique<EngineDatabase>(engine);
        QVERIFY2(m_engine->isValid(), qPrintable(m_engine->why()));
        m_dm = m_engine->openDataModule();
        QVERIFY(m_dm);
    }
    void cleanup() { m_engine.reset(); }

    void newQualityComesAtTheEnd()
    {
        const QStringList before = column(m_dm, QStringLiteral("select Q_KURZEL from QUALITAT order by Q_ID"));
        bool saveEnabled = false;
        {
            TQualitat_Form list;
            // With the first row current, the check below shows that a new quality goes to the end
            // and not next to the current row.
            list.query()->first(); // another row is current
            whenModalShows<TRecordEditDialog>([&](TRecordEditDialog *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Qualität"));
                typeAndSave(d, "Q_KURZEL", QStringLiteral("ZZ9"), &saveEnabled);
            });
            pressKey(list, Qt::Key_F4); // the key of "Neu - F4"
            // The new row is current and is the last fetched row.
            QCOMPARE(list.query()->currentRow(), list.query()->fetchedCount() - 1);
            QCOMPARE(list.query()->value(QStringLiteral("Q_KURZEL")).toString(), QStringLiteral("ZZ9"));
            // Validation still has the old codes while the list is open.
            QVERIFY(!m_dm->QualityCodeList.contains(QStringLiteral("zz9")));
            list.reject(); // the user closes the list
        }
        QVERIFY(saveEnabled); // a dialog for a new row starts with "Speichern" enabled
        QCOMPARE(column(m_dm, QStringLiteral("select Q_KURZEL from QUALITAT order by Q_ID")),
                 before + QStringList{QStringLiteral("ZZ9")});
        // Closing the list gives the next validation the changed codes.
        QVERIFY(m_dm->QualityCodeList.contains(QStringLiteral("zz9")));
        // A CodeLists built from the data module after the close also knows the new code.
        QVERIFY(CodeLists::from(*m_dm).quality.count("zz9"));
    }

    void newMillLengthBeforeCurrentRow()
    {
        TWerkslange_Form list;
        // Row 2 is current. A new mill length is inserted at that position, so the former row 2
        // moves to row 3, as the checks below trace.
        list.query()->setCurrentRow(2);
        const QString third = list.query()->value(QStringLiteral("WL_NAME")).toString();
        whenModalShows<TRecordEditDialog>([](TRecordEditDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Werkslänge"));
            typeAndSave(d, "WL_NAME", QStringLiteral("Neu"));
        });
        list.NewRecord();
        QCOMPARE(list.query()->currentRow(), 2);
        QCOMPARE(list.query()->value(QStringLiteral("WL_NAME")).toString(), QStringLiteral("Neu"));
        list.query()->setCurrentRow(3);
        QCOMPARE(list.query()->value(QStringLiteral("WL_NAME")).toString(), third);
        QCOMPARE(column(m_dm, QStringLiteral("select count(*) from WERKSLAENGE where WL_NAME='Neu'")),
                 QStringList{QStringLiteral("1")});
    }

    // Clicking the title of column 1 must change the SQL text of the mill lengths only; the
    // qualities keep theirs unchanged.
    void titleClicksSortOnlyTheMillLengths()
    {
        TQualitat_Form qualities;
        const QString qualitySql = qualities.query()->sqlText();
        qualities.grid()->clickTitle(1);
        QCOMPARE(qualities.query()->sqlText(), qualitySql);
        TWerkslange_Form millLengths;
        const QString millSql = millLengths.query()->sqlText();
        millLengths.grid()->clickTitle(1);
        QVERIFY(millLengths.query()->sqlText() != millSql);
    }

    void editDialogRefusesOtherCloseWhileEditing()
    {
        TQualitat_Form list;
        list.query()->first();
        const QString code = list.query()->value(QStringLiteral("Q_KURZEL")).toString();
        // The flags are set inside the dialog handler and checked after EditRecord returns.
        bool enabledAtStart = true, enabledAfterTyping = false, visibleAfterClose = false;
        whenModalShows<TRecordEditDialog>([&](TRecordEditDialog *d) {
            enabledAtStart = d->saveButton()->isEnabled();
            QTest::keyClicks(edit(d, "Q_KURZEL"), QStringLiteral("X"));
            enabledAfterTyping = d->saveButton()->isEnabled();
            // Both close() and Escape are refused while the field holds an unsaved change, so the
            // dialog must still be visible.
            d->close();
            QTest::keyClick(edit(d, "Q_KURZEL"), Qt::Key_Escape);
            visibleAfterClose = d->isVisible();
            d->cancelButton()->click();
        });
        list.EditRecord(); // a double click on the grid
        QVERIFY(!enabledAtStart);
        QVERIFY(enabledAfterTyping);
        QVERIFY(visibleAfterClose);
        // Cancel ends the edit and leaves the stored code unchanged.
        QVERIFY(!list.query()->isEditing());
        QCOMPARE(column(m_dm, QStringLiteral("select Q_KURZEL from QUALITAT order by Q_ID limit 1")),
                 QStringList{code});
    }

    void deleteAsksFirst()
    {
        ScriptedInteraction answers;
        TWerkslange_Form list;
        const int rows = list.query()->recordCount();
        // The first "no" answer goes to the F8 key and keeps every row. The following "yes" lets
        // DeleteRecord remove exactly one row.
        answers.answers << false << true;
        pressKey(list, Qt::Key_F8);
        QCOMPARE(list.query()->recordCount(), rows);
        list.DeleteRecord();
        QCOMPARE(answers.questions, (QStringList{QStringLiteral("Sind Sie sicher?"), QStringLiteral("Sind Sie sicher?")}));
        QCOMPARE(column(m_dm, QStringLiteral("select count(*) from WERKSLAENGE")), QStringList{QString::number(rows - 1)});

        // An empty list asks nothing.
        QSqlQuery(m_dm->database()).exec(QStringLiteral("delete from QUALITAT"));
        // QUALITAT was emptied through plain SQL before the form is built, so the form opens on an
        // empty query.
        TQualitat_Form empty;
        answers.questions.clear();
        empty.DeleteRecord();
        QVERIFY(answers.questions.isEmpty());
    }

    // The four code lists share one editor: a new code comes at the end and reaches validation when the
    // list closes; a code in use is deleted only after the user has read where it is used.
    void codeListsSayWhereACodeIsUsed_data()
    {
        // Each data row names a code table, SQL that makes the code QQ used there, and the usage
        // text the delete question must contain.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("use");        // makes the code QQ used
        QTest::addColumn<QString>("usedWhere");  // what the question names
        QTest::newRow("HOLZART") << "HOLZART" << "insert into WERKSLAENGE(WL_NAME, WL_HOLZART) values ('L', 'qq')"
                                 << "„QQ“: 1 Werkslängen";
        // This row holds two statements separated by ';'. The test splits them and runs each one
        // on its own.
        QTest::newRow("LAND") << "LAND"
                              << "insert into NODE(N_ID, N_FF_ID, N_NAME) values (901, 900, 'KLI');"
                                 "insert into NODEDATA(ND_N_ID, ND_NAME, ND_VALUE) values (901, 'LI_LAND', 'QQ')"
                              << "„QQ“: 1 Fuhren mit einem Lieferanten aus diesem Land";
        QTest::newRow("ABHOLZ") << "ABHOLZ" << "insert into XMLVERMESSSAGE(XVS_FF_ID, XVS_ABWERT_KZ_KRUEMM_E) values (900, 'QQ')"
                                << "„QQ“: 1 Fuhren mit Stämmen, die nach Krümmung abgewertet sind";
        QTest::newRow("ABWERTDIM") << "ABWERTDIM" << "insert into XMLVERMESSSAGE(XVS_FF_ID, XVS_ABWERT_KZ_DIM) values (900, 'QQ')"
                                   << "„QQ“: 1 Fuhren mit Stämmen, die nach Dimension abgewertet sind";
    }
    void codeListsSayWhereACodeIsUsed()
    {
        QFETCH(QString, table);
        QFETCH(QString, use);
        QFETCH(QString, usedWhere);
        // The first code field of the description is the field the dialog edits and the queries
        // filter on.
        const masterdata::CodeListDescription &description = masterdata::codeList(table);
        const QString codeField = description.codeFields.first();
        ScriptedInteraction answers;
        {
            TCodeList_Form list(description);
            QCOMPARE(list.windowTitle(), description.caption);
            // Column 0 holds the key and is hidden.
            QVERIFY(!list.grid()->column(0).visible);   // the key
            whenModalShows<TRecordEditDialog>([&](TRecordEditDialog *d) {
                QCOMPARE(d->windowTitle(), description.dialogCaption);
                // typeAndSave takes a const char* object name, so the field name is converted to
                // Latin-1.
                typeAndSave(d, codeField.toLatin1().constData(), QStringLiteral("QQ"));
            });
            pressKey(list, Qt::Key_F4);
            QCOMPARE(list.query()->value(codeField).toString(), QStringLiteral("QQ"));
            list.reject();
        }
        // After the list closes, the matching code set must hold "qq" in lower case.
        const CodeLists codes = CodeLists::from(*m_dm);
        const std::unordered_set<std::string> &known = table == QLatin1String("HOLZART") ? codes.species
                                                     : table == QLatin1String("LAND")    ? codes.country
                                                     : table == QLatin1String("ABHOLZ")  ? codes.taper
                                                                                         : codes.downgradeDim;
        QVERIFY(known.count("qq"));

        // Adds a truckload row with FF_ID 900 whose FF_FF_ID points to itself; the use statements
        // refer to 900.
        QSqlQuery(m_dm->database()).exec(QStringLiteral("insert into WZXFILE(FF_ID, FF_FF_ID) values (900, 900)"));
        for (const QString &statement : use.split(QLatin1Char(';')))
            QVERIFY2(QSqlQuery(m_dm->database()).exec(statement), qPrintable(statement));
        TCodeList_Form list(description);
        QVERIFY(list.query()->locate(codeField, QStringLiteral("QQ")));
        QCOMPARE(list.currentUsage(), QStringList{usedWhere});
        // The picture of the documentation, when asked for.
        if (const QString picture = qEnvironmentVariable("WZX_CODELIST_SCREENSHOT"); !picture.isEmpty() && table == QLatin1String("HOLZART")) {
            list.resize(560, 420);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            list.grab().save(picture);
        }
        // The "no" answer must keep the row. The single question must name the usage and end with
        // "Trotzdem löschen?".
        answers.answers << false;
        list.DeleteRecord();
        QCOMPARE(answers.questions.size(), 1);
        QVERIFY2(answers.questions.first().contains(usedWhere), qPrintable(answers.questions.first()));
        QVERIFY(answers.questions.first().endsWith(QStringLiteral("Trotzdem löschen?")));
        QCOMPARE(column(m_dm, QStringLiteral("select count(*) from %1 where %2='QQ'").arg(table, codeField)), QStringList{"1"});

        // Unused, it is asked for as any row.
        QSqlQuery(m_dm->database()).exec(QStringLiteral("delete from WZXFILE where FF_ID=900"));
        // Only the truckload row and the mill length that use the code are removed here. For every
        // table, the test then expects the plain question and the deletion.
        QSqlQuery(m_dm->database()).exec(QStringLiteral("delete from WERKSLAENGE where WL_HOLZART='qq'"));
        answers.answers << true;
        list.DeleteRecord();
        QCOMPARE(answers.questions.last(), QStringLiteral("Sind Sie sicher?"));
        QCOMPARE(column(m_dm, QStringLiteral("select count(*) from %1 where %2='QQ'").arg(table, codeField)), QStringList{"0"});
    }

    void errorTextSavedByCloseBoxAndTakesEffect()
    {
        TFehlermeldungen_Form list;
        // Row 3 is edited. The checks below expect ErrorTextList index 3 to match the fourth row
        // in E_ID order.
        list.query()->setCurrentRow(3);
        whenModalShows<TRecordEditDialog>([](TRecordEditDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Fehlermeldung"));
            QVERIFY(d->saveButton()->isEnabled()); // never disabled
            auto *text = d->findChild<TDBMemo *>(QStringLiteral("E_ERRORSTR"));
            QVERIFY(text && !text->isReadOnly());
            QVERIFY(d->findChild<TDBMemo *>(QStringLiteral("E_INTERN"))->isReadOnly());
            text->setPlainText(QStringLiteral("Geänderter Text %s1"));
            // Unlike the other record dialogs, closing this one saves the text instead of being
            // refused.
            d->close(); // the close box saves
        });
        list.EditRecord();
        QVERIFY(!list.query()->isEditing());
        QCOMPARE(m_dm->ErrorTextList.at(3), QStringLiteral("Geänderter Text %s1"));
        QCOMPARE(column(m_dm, QStringLiteral("select E_ERRORSTR from ERROR order by E_ID limit 1 offset 3")),
                 QStringList{QStringLiteral("Geänderter Text %s1")});
    }

    void errorTextsNeverGetANewRow()
    {
        const int rows = m_dm->ErrorTextList.size();
        TFehlermeldungen_Form list;
        // There is no Ins button. Neither NewRecord nor append and insert on ERROR_Query may leave
        // an edit open or add a row.
        QVERIFY(!list.findChild<QPushButton *>(QStringLiteral("Ins")));
        list.NewRecord();
        ERROR_Query().append();
        ERROR_Query().insert();
        QVERIFY(!ERROR_Query().isEditing());
        QCOMPARE(column(m_dm, QStringLiteral("select count(*) from ERROR")), QStringList{QString::number(rows)});
    }

    void companySettings()
    {
        QString pending;
        {
            TFirmeneinstellungen_Form form;
            QCOMPARE(form.windowTitle(), QStringLiteral("Firmeneinstellungen"));
            QVERIFY(!form.saveButton()->isEnabled());
            TDBEdit *name = edit(&form, "ES_NAME");
            // Name and country are limited to 100 and 3 characters.
            QCOMPARE(name->maxLength(), 100);
            QCOMPARE(edit(&form, "ES_LAND")->maxLength(), 3);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("X"));
            QVERIFY(form.saveButton()->isEnabled());
            // Abbruch drops the typed X and disables saving again.
            form.Abbruch();
            QVERIFY(!form.saveButton()->isEnabled());
            QTest::keyClicks(name, QStringLiteral("Y"));
            // The text after the cancelled X and the typed Y is what Speichern must store.
            pending = name->text();
            form.Speichern();
            QVERIFY(!form.saveButton()->isEnabled());
            // A change is left in ES_ORT without saving or cancelling it before the form is
            // destroyed.
            QTest::keyClicks(edit(&form, "ES_ORT"), QStringLiteral("Z"));
        }
        QCOMPARE(column(m_dm, QStringLiteral("select ES_NAME from EINSTELLUNGEN")), QStringList{pending});
        // A change neither saved nor cancelled is still pending in a new window.
        TFirmeneinstellungen_Form again;
        QVERIFY(again.saveButton()->isEnabled());
        QVERIFY(edit(&again, "ES_ORT")->text().endsWith(QLatin1Char('Z')));
    }

    void emptySettingsTableStartsANewRow()
    {
        // With no settings row, the form must start a new row that Speichern inserts.
        QSqlQuery(m_dm->database()).exec(QStringLiteral("delete from EINSTELLUNGEN"));
        TFirmeneinstellungen_Form form;
        QTest::keyClicks(edit(&form, "ES_NAME"), QStringLiteral("Holz AG"));
        QVERIFY(form.saveButton()->isEnabled());
        form.Speichern();
        QCOMPARE(column(m_dm, QStringLiteral("select ES_NAME from EINSTELLUNGEN")), QStringList{QStringLiteral("Holz AG")});
    }
};

// Creates the application object and runs every private slot once per engine row.
QTEST_MAIN(TestMasterData)
#include "tst_masterdata.moc"
