// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's companions over real SQLite tables, offscreen: CSV export, the date picker, the
// data-bound edits and the window helpers PrepareForm and CloseGridHints.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "grid/CsvFormat.h"
#include "ui/widgets/DBControls.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "grid/widgets/TCCDBGrid.h"
#include "grid/widgets/TExportGridToCsv.h"
#include "ui/widgets/FormHelpers.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QCalendarWidget>
#include <QFile>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {
// Reads a CSV line as a spreadsheet does: ";" separates, quotes enclose, doubled quotes are one.
QStringList parseCsvLine(const QString &line)
{
    // Walks the line one character at a time and tracks whether it is inside quotes. A semicolon
    // ends a field only outside quotes, so `1,5;"a;b"` gives "1,5" and "a;b".
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes, a pair of quotes gives one literal quote and skips the second one,
            // while a lone quote ends the quoted part. For example, `"Ende"""` opens, reads Ende,
            // turns the pair into a quote, then closes, giving Ende".
            if (c == '"' && i + 1 < line.size() && line.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is appended once the loop ends. An empty
    // line therefore yields one empty field.
    fields << field;
    return fields;
}
} // namespace

// Each test gets a fresh TestProgramFolder from init and gives it up in cleanup, so tables created
// by one test never reach another.
class TestGridCompanions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Valid only between init and cleanup, while m_folder is set.
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        // The EXP rows cover the CSV cases: a separator inside text, embedded quotes, a non-ASCII
        // character, a trailing quote, a negative fraction, and null numbers and dates.
        execOrThrow(db(), "create table EXP (X_ID integer primary key, X_TEXT varchar(50), X_NUM double,"
                          " X_DATE datetime)");
        execOrThrow(db(), "insert into EXP values (1, 'a;b', 1.5, '2024-03-05 00:00:00'),"
                          " (2, 'sagt \"hallo\"', 2, null), (3, 'Größe', null, null), (4, 'Ende\"', -3.25, null)");
    }
    void cleanup()
    {
        // The export hooks are assigned through class-level accessors, so they are emptied here.
        // Otherwise lambdas capturing a finished test's locals would stay in place for the next
        // test.
        TExportGridToCsv::fileNameProvider() = {};
        TExportGridToCsv::overwriteQuestion() = {};
        m_folder.reset();
    }

    void exportWritesWhatASpreadsheetReadsBack()
    {
        TQuery q(db());
        q.setSqlText("select X_ID, X_TEXT, X_NUM from EXP order by X_ID");
        TDataSource ds(&q);
        QWidget window;
        auto *grid = new TCCDBGrid(&window);
        grid->setDataSource(&ds);
        grid->setColumns({TColumn::make("X_ID").hidden(), TColumn::make("X_TEXT", "Text; lang"),
                          TColumn::make("X_NUM", "Zahl")});
        // Section 0 (X_ID) is hidden and Zahl is moved before Text. The header check shows the
        // export follows visual order and leaves out hidden columns.
        grid->view()->horizontalHeader()->moveSection(2, 1);   // "Zahl" shown first
        q.open();

        const QString path = m_folder->path() + "export.csv";
        // A fixed path replaces the file dialog, and the counter records whether the export asked
        // before overwriting.
        TExportGridToCsv::fileNameProvider() = [&](QWidget *) { return path; };
        int questions = 0;
        bool answer = false;
        TExportGridToCsv::overwriteQuestion() = [&](QWidget *) { ++questions; return answer; };

        QVERIFY(TExportGridToCsv(grid).execute());
        // No file exists before the first export, so no question is asked.
        QCOMPARE(questions, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QVERIFY(bytes.contains("Gr\xf6\xdf" "e"));   // Windows-1252
        QVERIFY(bytes.endsWith("\r\n"));
        // A header plus four rows, each ending in CRLF, splits into five texts and a trailing
        // empty string, hence six.
        const QStringList lines = fromWindows1252(bytes).split("\r\n");
        QCOMPARE(lines.size(), 6);
        // A header containing the separator is quoted. Numbers use a decimal comma, so -3.25
        // becomes -3,25, and a quote inside text is doubled.
        QCOMPARE(lines[0], QStringLiteral("Zahl;\"Text; lang\""));
        QCOMPARE(lines[4], QStringLiteral("-3,25;\"Ende\"\"\""));
        QCOMPARE(parseCsvLine(lines[1]), (QStringList{"1,5", "a;b"}));
        QCOMPARE(parseCsvLine(lines[2]), (QStringList{"2", "sagt \"hallo\""}));
        // A null X_NUM comes out as an empty field.
        QCOMPARE(parseCsvLine(lines[3]), (QStringList{"", "Größe"}));
        // Row index 3 is the fourth and last row, X_ID 4.
        QCOMPARE(q.currentRow(), 3);   // the query stays on the last row written

        // Only the marked rows, in marking order; an existing file is overwritten only on Yes.
        grid->setRowMarked(2, true);
        // Row 2 holds X_ID 3 and row 0 holds X_ID 1. The export writes them in the order they were
        // marked, not in query order.
        grid->setRowMarked(0, true);
        // The file now exists and the answer is No, so the export asks once, returns false and
        // leaves the earlier bytes unchanged.
        QVERIFY(!TExportGridToCsv(grid).execute());
        QCOMPARE(questions, 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();
        answer = true;
        QVERIFY(TExportGridToCsv(grid).execute());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList marked = fromWindows1252(file.readAll()).split("\r\n");
        // mid(1, 2) skips the header. With the ID hidden and X_NUM null for X_ID 3, its line
        // starts with an empty Zahl field.
        QCOMPARE(marked.mid(1, 2), (QStringList{";Größe", "1,5;\"a;b\""}));

        // A cancelled dialog writes nothing.
        TExportGridToCsv::fileNameProvider() = [](QWidget *) { return QString(); };
        QVERIFY(!TExportGridToCsv(grid).execute());
    }

    void datePickerUnboundAndBound()
    {
        // An unbound picker, as used for a filter, shows dates as two-digit day and month with a
        // four-digit year, separated by dots.
        TCCDBDateTimePicker filter;
        QVERIFY(filter.calendarPopup());
        filter.setDateValue(QDate(2006, 1, 1));
        QCOMPARE(filter.Date(), QDate(2006, 1, 1));
        QCOMPARE(filter.text(), QStringLiteral("01.01.2006"));

        TQuery q(db());
        q.setSqlText("select X_ID, X_DATE from EXP order by X_ID");
        TDataSource ds(&q);
        q.open();
        TCCDBDateTimePicker picker;
        picker.setWantCheckBox(true);
        // Binding reads X_DATE of the current row, X_ID 1, and ticks the check box because the
        // date is not null. The query stays in Browse.
        picker.setDataSource(&ds, "X_DATE");
        QCOMPARE(picker.Date(), QDate(2024, 3, 5));
        QVERIFY(picker.isChecked());
        QCOMPARE(q.state(), TQuery::State::Browse);

        // Choosing a day in the calendar writes it into the field and starts editing.
        picker.calendarWidget()->setSelectedDate(QDate(2024, 4, 9));
        // setSelectedDate does not emit clicked, so the click is emitted by hand to reach the
        // picker's handling of a user's choice.
        emit picker.calendarWidget()->clicked(QDate(2024, 4, 9));
        QCOMPARE(picker.Date(), QDate(2024, 4, 9));
        QCOMPARE(q.state(), TQuery::State::Edit);
        q.post();
        QCOMPARE(scalar(db(), "select X_DATE from EXP where X_ID=1").toString(), QStringLiteral("2024-04-09 00:00:00"));

        // X_ID 2 has a null X_DATE.
        q.next();   // a row without a date: the check box is unticked
        QVERIFY(!picker.isChecked());
        q.first();
        // Unticking the box on X_ID 1 clears the field, and posting stores null.
        picker.setChecked(false);
        q.post();
        QVERIFY(scalar(db(), "select X_DATE from EXP where X_ID=1").isNull());
    }

    void editsStartEditingWhenTheUserTypes()
    {
        ScriptedInteraction ui;
        // S_NAME varchar(10) gives its edit a maximum length of 10. The integer S_COUNT gives no
        // length, so the default set below applies.
        execOrThrow(db(), "create table SETTINGS (S_ID integer primary key autoincrement, S_NAME varchar(10),"
                          " S_NOTE text, S_COUNT integer)");
        TQuery q(db());
        q.setSqlText("select * from SETTINGS");
        TDataSource ds(&q);
        q.open();
        QWidget window;
        auto *name = new TDBEdit(&window);
        auto *note = new TDBMemo(&window);
        auto *count = new TDBEdit("S_COUNT", &window);
        name->setDataSource(&ds, "S_NAME");
        note->setDataSource(&ds, "S_NOTE");
        count->setDataSource(&ds);
        count->setDefaultMaxLength(4);
        QCOMPARE(count->maxLength(), 4);   // no text size for an integer column
        QCOMPARE(name->maxLength(), 10);

        // On an empty table the first keystroke starts a new row.
        QTest::keyClicks(name, "Veltra");
        QCOMPARE(q.state(), TQuery::State::Insert);
        QTest::keyClicks(note, "Zeile 1");
        q.post();
        QCOMPARE(scalar(db(), "select S_NAME || '/' || S_NOTE from SETTINGS").toString(), QStringLiteral("Veltra/Zeile 1"));
        // After the post, the query holds the key generated for the first row.
        QCOMPARE(q.value("S_ID").toInt(), 1);

        // A text that does not fit the field refuses the post and keeps the input.
        QTest::keyClicks(count, "zwei");
        QCOMPARE(q.state(), TQuery::State::Edit);
        QVERIFY_THROWS_EXCEPTION(SqlError, q.post());
        QCOMPARE(count->text(), QStringLiteral("zwei"));
        count->setText("12");
        // setText does not emit textEdited, so the signal is sent by hand to pass the value into
        // the field.
        emit count->textEdited("12");
        q.post();
        QCOMPARE(scalar(db(), "select S_COUNT from SETTINGS").toInt(), 12);

        // Cancel shows the stored values again.
        QTest::keyClicks(name, "X");
        // Cancel drops the typed "X", and the edit shows the stored name again.
        q.cancel();
        QCOMPARE(name->text(), QStringLiteral("Veltra"));
        QTest::keyClicks(note, "!");   // typing after a cancel edits again
        QCOMPARE(q.state(), TQuery::State::Edit);
        q.post();
        QCOMPARE(scalar(db(), "select S_NOTE from SETTINGS").toString(), QStringLiteral("Zeile 1!"));

        // A read-only field cannot be typed into.
        note->setReadOnly(true);   // made read-only by its window
        // A field's read-only flag reaches the edit on reopen. The memo's own widget-level
        // read-only setting survives both reopens.
        q.defineField("S_NAME").setReadOnly(true);
        q.reopen();
        QVERIFY(name->isReadOnly());
        QVERIFY(note->isReadOnly());
        q.defineField("S_NAME").setReadOnly(false);
        q.reopen();
        QVERIFY(!name->isReadOnly());
        QVERIFY(note->isReadOnly());
    }

    void prepareFormAndCloseGridHints()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *tabs = new QTabWidget;
        layout->addWidget(tabs);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *aligned = new QWidget;
        pageLayout->addWidget(aligned);
        // loose is parented to the page but sits in no layout, and outside is in the window's
        // layout rather than on a tab page. Of the three plain widgets, PrepareForm is expected to
        // fill only aligned.
        auto *loose = new QWidget(page);
        auto *outside = new QWidget;
        layout->addWidget(outside);
        tabs->addTab(page, "Seite");
        auto *grid = new TCCDBGrid;
        pageLayout->addWidget(grid);
        grid->setReadAllOnOpen(true);
        grid->setTitleWidthAllowance(false);

        // Besides colouring, PrepareForm turns readAllOnOpen off and titleWidthAllowance on for
        // grids it finds inside the window.
        PrepareForm(&window);
        QVERIFY(!grid->readAllOnOpen());
        QVERIFY(grid->titleWidthAllowance());
        QVERIFY(aligned->autoFillBackground());
        QCOMPARE(aligned->palette().color(QPalette::Window), QColor(0xFA, 0xFA, 0xFA));
        QVERIFY(!loose->autoFillBackground());
        QVERIFY(!outside->autoFillBackground());

        TQuery q(db());
        q.setSqlText("select X_ID, X_TEXT from EXP order by X_ID");
        TDataSource ds(&q);
        grid->setDataSource(&ds);
        q.open();
        window.show();
        // A 10-pixel column no longer fits the text, which is the case where showHintForCell is
        // expected to show a hint.
        grid->view()->setColumnWidth(1, 10);
        QVERIFY(grid->showHintForCell(1, 1));
        // CloseGridHints is given no grid, yet it hides this grid's hint.
        CloseGridHints();
        QVERIFY(!grid->hintVisible());
    }
};

// QTEST_MAIN creates the application and runs each private slot, calling init before each one and
// cleanup after it.
QTEST_MAIN(TestGridCompanions)
#include "tst_grid_companions.moc"
