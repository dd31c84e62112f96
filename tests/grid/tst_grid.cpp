// SPDX-License-Identifier: GPL-3.0-or-later
// TCCDBGrid over real SQLite tables, offscreen: sorting, marks, styles, search, status bar,
// context menu, hints and the layout memory.
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TDataSource.h"
#include "data/dataset/TQueryModel.h"
#include "grid/CellColours.h"
#include "grid/GridLayoutStore.h"
#include "common/UserSettings.h"
#include "grid/widgets/TCCDBDateTimePicker.h"
#include "grid/widgets/TCCDBGrid.h"
#include "grid/widgets/TExportGridToCsv.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QCalendarWidget>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {
// Number of rows init() inserts into GRIDT; counts, the last G_ID and reversed positions are
// checked against it, so G_ID 3 lands at row kRows - 3 = 297 once the order is reversed.
const int kRows = 300;

// Returns the final SQL line, which is where the grid writes its ORDER BY; an unsorted grid leaves
// that line empty, so it compares equal to QString().
QString lastLine(const TQuery &q) { return q.sql().isEmpty() ? QString() : q.sql().last(); }

// Turns a menu into one list of texts, with "-" for each separator, so a whole menu layout can be
// checked with a single comparison.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Returns the first action whose text matches exactly, or nullptr if none matches; callers call
// trigger() on the result directly.
QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The strongest contrast of any pixel of a cell against the cell's background (its most frequent
// colour): how readable the text drawn there is.
double textContrastInCell(const QImage &image, const QRect &cell)
{
    // Counts every pixel colour in the cell, edges included, because QRect::right() and bottom()
    // are inclusive.
    QHash<QRgb, int> counts;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            ++counts[image.pixel(x, y)];
    // The background is the colour with the highest count; the strict ">" keeps the first colour
    // met in hash order when counts tie.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // Starts at 1.0, the ratio of a colour against itself, so a cell of one colour scores 1.0;
    // taking the maximum means a few strong text pixels are enough to reach the 3.0 threshold the
    // callers use.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(background)));
    return best;
}
} // namespace

// init() gives every test a fresh database, query and data source, and cleanup() tears them down
// in reverse order: the window, which owns the grid, goes first, so the grid never outlives the
// data source or query it uses.
class TestGrid : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    // Owns the test program folder and the data module whose database holds GRIDT.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Query over GRIDT that the grid sorts, marks and reads from; its SQL is kept as a list of
    // lines.
    std::unique_ptr<TQuery> m_query;
    // Data source that connects the grid to m_query; it must outlive the grid, which is why
    // cleanup() resets it after the window.
    std::unique_ptr<TDataSource> m_ds;
    // Top-level parent of the grid; replacing it in makeGrid destroys the previous grid, which is
    // how the layout tests start a new grid in each block.
    std::unique_ptr<QWidget> m_window;
    TCCDBGrid *m_grid = nullptr;

    // The object names GRIDTEST_Form and GRIDT_Grid form the settings key prefix
    // "GRIDTEST_Form/GRIDT_Grid/" that the layout tests read. The version is what
    // layoutIsStoredRestoredAndDiscardedByVersion varies: 3 brings back the stored layout, while 4
    // falls back to the design.
    TCCDBGrid *makeGrid(const QList<TColumn> &columns, int version = 1)
    {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName("GRIDTEST_Form");
        m_window->resize(600, 300);
        auto *grid = new TCCDBGrid(m_window.get());
        grid->setObjectName("GRIDT_Grid");
        grid->setGeometry(0, 0, 600, 300);
        grid->setVersion(version);
        grid->setDataSource(m_ds.get());
        grid->setColumns(columns);
        return grid;
    }

    // The five columns match the five select fields in order, so grid column n is field n. That is
    // why clicking column 3 gives "ORDER BY 4". G_ID is hidden by design, and 120 is the design
    // width that restoring the original layout gives back.
    static QList<TColumn> standardColumns()
    {
        return {TColumn::make("G_ID").hidden(), TColumn::make("G_NAME", "Name", 120), TColumn::make("G_NUM", "Zahl"),
                TColumn::make("COLINDEXREV", "Rückwärts"), TColumn::make("FEHLER", "Fehler").withCheckBox()};
    }

private slots:
    // Runs once for the whole class: every QSettings in native user scope, including the grid
    // layout store, is sent into a temporary directory so the user's real settings are never
    // touched.
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }

    // Fills the table with G_ID i, G_NAME "n" plus i padded to three digits, G_NUM i % 7 and
    // FEHLER i % 5. For example, row 0 is G_ID 1 with FEHLER 1, and row 5 is G_ID 6 with FEHLER 1.
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        const QSqlDatabase db = m_folder->dataModule()->database();
        execOrThrow(db, "create table GRIDT (G_ID integer primary key, G_NAME varchar(40), G_NUM integer,"
                        " FEHLER integer)");
        // Names n001..n300 with numbers that repeat, so that a second sort key matters.
        execOrThrow(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1)"
                                       " insert into GRIDT select i, 'n'||substr('000'||i, -3), i % 7, i % 5 from n")
                            .arg(kRows));
        // The last SQL line, "ORDER BY G_ID ASC", is the line a title click replaces. The MINID
        // parameter lets the tests check that parameter values survive the re-read a sort causes.
        m_query = std::make_unique<TQuery>(db);
        m_query->setSql({"select G_ID, G_NAME, G_NUM,", "-G_ID as COLINDEXREV, FEHLER", "from GRIDT",
                         "where G_ID>=:MINID", "ORDER BY G_ID ASC"});
        m_query->setParamValue("MINID", 1);
        m_ds = std::make_unique<TDataSource>(m_query.get());
        // Clears stored layouts so a layout or sort saved by one test cannot reappear in the next.
        QSettings(GridLayoutStore::organisation(), GridLayoutStore::application()).clear();
    }

    // The order matters: the window, and with it the grid, goes before the data source, query and
    // database folder it refers to.
    void cleanup()
    {
        m_window.reset();
        m_grid = nullptr;
        m_ds.reset();
        m_query.reset();
        m_folder.reset();
    }

    // One plain click cycles a column through ascending, descending and unsorted.
    void titleClicksSortAscendingDescendingThenNot()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        QHeaderView *header = grid->view()->horizontalHeader();
        // Aims 20 pixels into section 2, at half the header height, so the click lands on the
        // title and not on a section edge.
        const QPoint title(header->sectionViewportPosition(2) + 20, header->height() / 2);   // "Zahl"
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NUM ASC"));
        // Ascending by G_NUM puts a multiple of 7 (G_NUM 0) first; descending at 155 puts G_NUM 6
        // first.
        QCOMPARE(m_query->valueAt(0, 2).toInt(), 0);
        QCOMPARE(m_query->value("G_ID").toInt(), 1);   // the current row stays current
        QCOMPARE(m_query->paramValue("MINID").toInt(), 1);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NUM DESC"));
        QCOMPARE(m_query->valueAt(0, 2).toInt(), 6);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
        // The third click empties the sort line instead of removing it, and no ORDER BY is left
        // anywhere in the statement.
        QCOMPARE(lastLine(*m_query), QString());
        QCOMPARE(grid->column(2).sortUpOrDown, int(NotSorted));
        QVERIFY(!m_query->sqlText().contains("ORDER BY"));
    }

    // Ctrl-clicks add columns to the sort key in click order, and the key is written over two
    // lines.
    void ctrlClicksBuildAndShrinkTheSortKey()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_query->open();
        grid->clickTitle(2, Qt::ControlModifier);
        grid->clickTitle(1, Qt::ControlModifier);
        QCOMPARE(m_query->sql().mid(m_query->sql().size() - 2), (QStringList{"ORDER BY G_NUM ASC,", "G_NAME COLLATE GERMAN ASC"}));
        // G_NUM 0 belongs to G_ID 7, 14, 21 and so on; with G_NAME as the second key, row 0 is
        // n007 and row 1 is n014.
        QCOMPARE(m_query->valueAt(1, 1).toString(), QStringLiteral("n014"));
        // Two more Ctrl-clicks take G_NUM from ascending to descending to off, leaving G_NAME
        // alone; its sort position is renumbered from 1 to 0.
        grid->clickTitle(2, Qt::ControlModifier);
        grid->clickTitle(2, Qt::ControlModifier);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NAME COLLATE GERMAN ASC"));
        QCOMPARE(grid->column(1).sortOrder, 0);

        // A computed column sorts by its position in the statement.
        grid->clickTitle(3);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY 4 ASC"));
        // COLINDEXREV is -G_ID, so sorting it ascending puts G_ID 300 first.
        QCOMPARE(m_query->valueAt(0, 0).toInt(), kRows);

        // Sorting switched off: a click changes nothing, the title events still come.
        QSignalSpy titleClicks(grid, &TCCDBGrid::titleClick);
        grid->setSortingEnabled(false);
        grid->clickTitle(1);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY 4 ASC"));
        QCOMPARE(titleClicks.count(), 1);
    }

    // A column declared as sorted writes its ORDER BY when the columns are set, before the query
    // is opened.
    void columnDeclaredSortedSortsAtBuildTime()
    {
        QList<TColumn> columns = standardColumns();
        columns[2].sorted(SortDescending);
        makeGrid(columns);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NUM DESC"));
        m_query->open();
        QCOMPARE(m_query->value("G_NUM").toInt(), 6);
    }

    // ScriptedInteraction collects error messages in ui.errors.
    void failingSortIsReportedAndTheGridGoesOn()
    {
        ScriptedInteraction ui;
        TCCDBGrid *grid = makeGrid({TColumn::make("G_ID"), TColumn::make("NOT_A_COLUMN")});
        m_query->open();
        // Sorting by a field the select does not have fails on re-open. Exactly one error is
        // reported, the query stays closed, and its controls are enabled again.
        grid->clickTitle(1);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(!m_query->isActive());
        QVERIFY(!m_query->controlsDisabled());
    }

    // Marks are kept as key strings, here the G_ID of each row, so they follow their rows through
    // a sort.
    void marksSurviveSortingAndGoWhenTheViewReopens()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        QSignalSpy selects(grid, &TCCDBGrid::select);
        QTableView *view = grid->view();
        const QRect row2 = view->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row2.center());
        const QRect row5 = view->visualRect(grid->model()->index(5, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row5.center());
        // The Ctrl-clicks on rows 2 and 5 mark G_ID 3 and 6, send one select signal each, and make
        // the last clicked row current.
        QCOMPARE(grid->markedKeys(), (QStringList{"3", "6"}));
        QCOMPARE(selects.count(), 2);
        QCOMPARE(m_query->currentRow(), 5);

        // Shift-click marks up to, not including, the current row, which stays current.
        const QRect row8 = view->visualRect(grid->model()->index(8, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, row8.center());
        // From current row 5, a Shift-click on row 8 adds G_ID 9, 8 and 7, walking back from the
        // clicked row. G_ID 6 was already marked, so the count becomes 5.
        QCOMPARE(grid->markedKeys(), (QStringList{"3", "6", "9", "8", "7"}));
        QCOMPARE(m_query->currentRow(), 5);

        // Space toggles the current row; Shift+Down toggles and moves.
        QTest::keyClick(view, Qt::Key_Space);
        // Space unmarks row 5 (G_ID 6); Shift+Down marks it again and moves to row 6, so 5 keys
        // are still marked.
        QVERIFY(!grid->isMarkedRow(5));
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(grid->isMarkedRow(5));
        QCOMPARE(m_query->currentRow(), 6);
        QCOMPARE(grid->statusText(2), QStringLiteral("5"));

        grid->clickTitle(3);   // reverse order
        // After the reversed sort, the row with G_ID 7 is current again even though it now sits at
        // another position.
        QCOMPARE(m_query->value("G_ID").toInt(), 7);   // same row current after the re-read
        QCOMPARE(grid->statusText(2), QStringLiteral("5"));
        QList<int> positions = grid->markedRows();
        QCOMPARE(positions.size(), 5);
        // The first marked position belongs to G_ID 3, which is row kRows - 3 once G_ID 300 is row
        // 0.
        m_query->setCurrentRow(positions.first());
        QCOMPARE(m_query->value("G_ID").toInt(), 3);
        QVERIFY(grid->isMarkedRow(kRows - 3));

        // Reopening the data set drops every mark, unlike the re-read caused by a sort.
        ReopenDataSet(*m_query);
        QVERIFY(grid->markedKeys().isEmpty());
        QCOMPARE(grid->statusText(2), QStringLiteral("0"));
    }

    // A new row cancelled in a grid is not written: the view moving its current index while the
    // row goes away does not move (and post) the query.
    void cancellingANewRowWritesNothing()
    {
        // The query must be open before insert(). Row 3 is made current so the test can check that
        // both the view and the query come back to 3.
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        m_query->setCurrentRow(3);
        m_query->insert();
        QCOMPARE(grid->view()->currentIndex().row(), 3);
        m_query->cancel();
        QCOMPARE(scalar(m_folder->dataModule()->database(), "select count(1) from GRIDT").toInt(), kRows);
        // Cancel reads no further rows: only the first chunk is fetched.
        QCOMPARE(m_query->fetchedCount(), TQuery::kFetchChunk);
        QCOMPARE(m_query->currentRow(), 3);
        QCOMPARE(grid->view()->currentIndex().row(), 3);
    }

    // A view's own sort in lower case ("order by N_ID asc") gives way to a title click like an
    // upper-case one; the view's filter lines and the grid's sort are set apart.
    void titleClickReplacesALowerCaseOwnSort()
    {
        m_query->setSql({"select G_ID, G_NAME, G_NUM,", "-G_ID as COLINDEXREV, FEHLER", "from GRIDT",
                         "where G_ID>=:MINID", "order by G_ID desc"});
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_query->open();
        QCOMPARE(m_query->value("G_ID").toInt(), kRows);
        grid->clickTitle(1);
        QVERIFY(m_query->isActive());
        // The grid replaced the lower-case line instead of adding its own, so the text has exactly
        // one ORDER BY in any case.
        QCOMPARE(m_query->sqlText().count("order by", Qt::CaseInsensitive), 1);
        QCOMPARE(m_query->valueAt(0, 1).toString(), QStringLiteral("n001"));

        // Filter lines are kept apart from the SQL lines. The grid's sort stays the last line
        // after opening with the filter, and the filter still reads the same after a further
        // click.
        m_query->setFilterSql({"and G_NUM=:N"});
        m_query->setParamValue("N", 3);
        m_query->open();
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NAME COLLATE GERMAN ASC"));
        QCOMPARE(m_query->valueAt(0, 1).toString(), QStringLiteral("n003"));
        // G_NUM = i % 7 = 3 holds for i = 3, 10, ..., 297, which is (297 - 3) / 7 + 1 = 43 rows.
        QCOMPARE(grid->statusText(1), QStringLiteral("43"));   // 3, 10, …, 297
        grid->clickTitle(1);
        // A second click on G_NAME sorts descending, so the largest name in the filter, n297,
        // comes first.
        QCOMPARE(m_query->valueAt(0, 1).toString(), QStringLiteral("n297"));
        QCOMPARE(m_query->filterSql(), QStringList{"and G_NUM=:N"});
    }

    // The context menu acts on the row under the mouse: a right click makes it current first, so
    // a "Löschen" of the view deletes that row, not the one that was current before.
    void rightClickMakesTheClickedRowCurrent()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        QTableView *view = grid->view();
        const QRect row4 = view->visualRect(grid->model()->index(4, 1));
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, row4.center());
        QCOMPARE(m_query->currentRow(), 4);
        QCOMPARE(view->currentIndex().row(), 4);
        // A right click moves the current row but marks nothing.
        QVERIFY(grid->markedKeys().isEmpty());
        m_query->deleteCurrent();   // what the views' "Löschen" does
        QCOMPARE(scalar(m_folder->dataModule()->database(), "select count(1) from GRIDT where G_ID=5").toInt(), 0);
        QCOMPARE(scalar(m_folder->dataModule()->database(), "select count(1) from GRIDT where G_ID=1").toInt(), 1);
    }

    // Text stays readable where marked, current and styled rows meet: the marked current row is
    // aqua (its white highlight text vanished there) and a style colour is inverted on highlighted
    // rows (red became aqua on aqua).
    void markedAndStyledRowsStayReadable_data()
    {
        // Per case: the row tested, whether it is marked, and whether it is current. When it is
        // not current, the test makes row + 2 current instead.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("current");
        QTest::newRow("marked current row") << 3 << true << true;        // FEHLER 4: no style
        QTest::newRow("marked current error row") << 0 << true << true;  // FEHLER 1: red
        QTest::newRow("marked current green row") << 1 << true << true; // FEHLER 2: green
        QTest::newRow("marked current blue row") << 2 << true << true;   // FEHLER 3: blue
        QTest::newRow("marked error row") << 5 << true << false;
        QTest::newRow("current error row") << 5 << false << true;
    }
    // The image is taken from the viewport after the marks change, and contrast is measured only
    // in the name cell of the tested row. The threshold of 3.0 is compared with the maximum
    // contrast found by textContrastInCell.
    void markedAndStyledRowsStayReadable()
    {
        QFETCH(int, row);
        QFETCH(bool, marked);
        QFETCH(bool, current);
        TCCDBGrid *grid = makeGrid(standardColumns());
        grid->setStyleDefColFieldName("FEHLER");
        m_window->show();
        m_query->open();
        m_query->setCurrentRow(current ? row : row + 2);
        grid->setRowMarked(row, marked);
        // Every test calls marksChanged after setRowMarked before it checks the status bar or what
        // is painted.
        grid->marksChanged();
        const QImage image = grid->view()->viewport()->grab().toImage();
        const QRect cell = grid->view()->visualRect(grid->model()->index(row, 1));   // "n00…"
        const double contrast = textContrastInCell(image, cell);
        QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
    }

    // Where the first field repeats, key fields tell the rows apart: a mark, the CSV export of
    // marks and the re-read after a sort each take the one row.
    void keyFieldsKeepTwinsApart()
    {
        m_query->setSql({"select G_NUM, G_NAME, G_ID from GRIDT", "where G_ID>=:MINID", "ORDER BY G_ID ASC"});
        m_query->setKeyFields({"G_NUM", "G_NAME"});
        TCCDBGrid *grid = makeGrid({TColumn::make("G_NUM", "Zahl"), TColumn::make("G_NAME", "Name")});
        m_query->open();
        grid->setRowMarked(1, true);   // G_NUM 2, twin of G_ID 9, 16, …
        grid->marksChanged();
        QCOMPARE(grid->statusText(2), QStringLiteral("1"));
        QVERIFY(!grid->isMarkedRow(8));
        m_query->setCurrentRow(8);     // n009
        // One click sorts G_NAME ascending and the second descending, so n300 is row 0 and the
        // marked n002 is row kRows - 2 = 298.
        grid->clickTitle(1);           // by G_NAME descending after two clicks
        grid->clickTitle(1);
        QCOMPARE(m_query->value("G_NAME").toString(), QStringLiteral("n009"));
        QCOMPARE(grid->markedRows(), QList<int>{kRows - 2});
        // No hint in the marks field: key-field marks survive a re-read, unlike marks kept by
        // position.
        QVERIFY(grid->statusHint(2).isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath("marks.csv");
        TExportGridToCsv(grid).writeTo(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The export separates fields with ";" and ends lines with CR LF. Splitting on '\n'
        // therefore leaves a trailing '\r' on each line and an empty last element, which makes
        // three elements.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.value(1), QByteArray("2;n002\r"));
        QCOMPARE(lines.size(), 3);   // title, the one row, the end
    }

    // A list with no unique key marks rows by position; the marks end with the next read, and the
    // status bar says so.
    void rowsKeyedByPositionLoseMarksOnReread()
    {
        // With rows keyed by position, marks hold only until the next read. The status bar shows
        // marksUntilRereadHint for as long as such marks exist.
        m_query->setKeyByPosition();
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_query->open();
        grid->setRowMarked(2, true);
        grid->setRowMarked(3, true);
        grid->marksChanged();
        QCOMPARE(grid->markedRows(), (QList<int>{2, 3}));
        QCOMPARE(grid->statusHint(2), TCCDBGrid::marksUntilRereadHint());
        // The sort re-reads the rows, and that clears the position marks.
        grid->clickTitle(3);
        QVERIFY(grid->markedKeys().isEmpty());
        QCOMPARE(grid->statusText(2), QStringLiteral("0"));
    }

    // A sorted column shows its direction in the title where the user looks: an arrow of the text
    // colour, also in a column wider than the grid, and also in a narrow one full of title text.
    void sortArrowIsVisibleInTheTitle_data()
    {
        // A width of 0 keeps the design width. 2000 pushes the section past the 600-pixel grid; 30
        // leaves less room than the title text needs.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("width");
        QTest::newRow("as designed") << 2 << 0;
        QTest::newRow("wider than the grid") << 1 << 2000;
        QTest::newRow("narrower than its title") << 3 << 30;
    }
    void sortArrowIsVisibleInTheTitle()
    {
        QFETCH(int, column);
        QFETCH(int, width);
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        QHeaderView *header = grid->view()->horizontalHeader();
        if (width > 0)
            header->resizeSection(column, width);
        const QImage before = header->viewport()->grab().toImage();
        grid->clickTitle(column);
        const QImage after = header->viewport()->grab().toImage();
        const int left = header->sectionViewportPosition(column);
        // Clipped to the image, so for the 2000-wide column only the part on screen is compared.
        const QRect section = QRect(left, 0, header->sectionSize(column), header->height()).intersected(after.rect());
        // Counts pixels of the section that changed strongly, with a contrast of at least 3.0
        // between before and after. At least 20 such pixels must appear, which a faint or hidden
        // arrow would not give.
        int changed = 0;
        for (int x = section.left(); x <= section.right(); ++x)
            for (int y = section.top(); y <= section.bottom(); ++y)
                if (contrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0)
                    ++changed;
        QVERIFY2(changed >= 20, qPrintable(QString::number(changed)));
    }

    // Resting the mouse on a title arms the search for that column only after a delay, which is
    // why QTRY_VERIFY polls.
    void restingOnTitlesArmsSearchAndIndicatorDragMarks()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        QHeaderView *header = grid->view()->horizontalHeader();
        QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(2) + 10, 5));
        QTRY_VERIFY(grid->searchArmed());
        QCOMPARE(grid->searchColumn(), 2);

        QHeaderView *indicator = grid->view()->verticalHeader();
        // Points 5 pixels in and 3 pixels below the top of a row's indicator section.
        auto rowPoint = [&](int row) { return QPoint(5, indicator->sectionViewportPosition(row) + 3); };
        QTest::mousePress(indicator->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
        // The move is sent as a QMouseEvent with LeftButton in the buttons state, so the indicator
        // sees the drag as held between press and release.
        QMouseEvent move(QEvent::MouseMove, rowPoint(4), indicator->viewport()->mapToGlobal(rowPoint(4)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(indicator->viewport(), &move);
        QTest::mouseRelease(indicator->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(4));
        // Dragging from row 1 to row 4 marks G_ID 2 to 5 and leaves the current row at 0.
        QCOMPARE(grid->markedKeys(), (QStringList{"2", "3", "4", "5"}));
        QCOMPARE(m_query->currentRow(), 0);
    }

    void stylesColourRowsByTheStyleField()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_query->open();
        // The second argument reports whether any style matched; it stays false until a style
        // field is named.
        bool matched = true;
        grid->styleColorOfRow(0, &matched);
        QVERIFY(!matched);   // no style field set yet
        grid->setStyleDefColFieldName("FEHLER");
        // G_ID 1..5 have FEHLER 1,2,3,4,0
        QCOMPARE(grid->styleColorOfRow(0), QColor(Qt::red));
        QCOMPARE(grid->styleColorOfRow(1), QColor(0, 128, 0));
        QCOMPARE(grid->styleColorOfRow(2), QColor(Qt::blue));
        grid->styleColorOfRow(3, &matched);
        QVERIFY(!matched);

        // What is drawn: a red text pixel in the unmarked, not current row 0... is row 0 current;
        // take row 5 (FEHLER 1) instead, which is neither.
        m_window->show();
        const QImage image = grid->view()->viewport()->grab().toImage();
        const QRect cell = grid->view()->visualRect(grid->model()->index(5, 1));
        bool redSeen = false;
        for (int x = cell.left(); x < cell.right() && !redSeen; ++x)
            for (int y = cell.top(); y < cell.bottom() && !redSeen; ++y) {
                const QColor c = image.pixelColor(x, y);
                // Looks for any strongly red pixel, meaning text drawn in the style colour, since
                // antialiasing leaves few pixels of the exact colour.
                redSeen = c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        QVERIFY(redSeen);
    }

    void searchByTypingFindsRowsOnAndOffScreen()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        QTableView *view = grid->view();
        // Search is armed on the name column; the hint text grows with each typed key.
        grid->armSearch(1);
        QVERIFY(grid->searchHintVisible());
        QCOMPARE(grid->searchHintText(), QStringLiteral("Suche nach: "));
        QTest::keyClicks(view, "N00");
        QCOMPARE(grid->searchHintText(), QStringLiteral("Suche nach: N00"));
        // Matching ignores case: "N00" finds n001 first, and Return moves to the next match, n002.
        QCOMPARE(m_query->value("G_NAME").toString(), QStringLiteral("n001"));
        QTest::keyClick(view, Qt::Key_Return);   // next match
        QCOMPARE(m_query->value("G_NAME").toString(), QStringLiteral("n002"));
        QTest::keyClick(view, Qt::Key_Backspace);
        // After Backspace leaves "N0", typing "29" searches for "N029".
        QTest::keyClicks(view, "29");            // beyond the rows read so far
        QCOMPARE(m_query->value("G_NAME").toString(), QStringLiteral("n029"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_Backspace);
        // Three Backspaces leave "N"; finding n290 reads further chunks of rows, so more than the
        // first chunk is fetched.
        QTest::keyClicks(view, "290");
        QCOMPARE(m_query->value("G_NAME").toString(), QStringLiteral("n290"));
        QVERIFY(m_query->fetchedCount() > TQuery::kFetchChunk);
        // "N290X" matches nothing: field 3 of the status bar says so, and the current row stays at
        // n290.
        QTest::keyClick(view, Qt::Key_X);
        QCOMPARE(grid->statusText(3), QStringLiteral("nicht gefunden"));
        QCOMPARE(m_query->value("G_NAME").toString(), QStringLiteral("n290"));
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(grid->searchText(), QString());
        grid->disarmSearch();
        QVERIFY(!grid->searchHintVisible());
    }

    // Field 0 is the 1-based current row, field 1 the total number of rows, field 2 the number of
    // marks, and field 3 the position text. The total of 300 is shown while only the first chunk
    // has been read.
    void statusBarCountsWithoutReadingAllRows()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_query->open();
        QCOMPARE(grid->statusText(0), QStringLiteral("1"));
        QCOMPARE(grid->statusText(1), QString::number(kRows));
        QCOMPARE(grid->statusText(2), QStringLiteral("0"));
        QCOMPARE(grid->statusText(3), QStringLiteral("Erste Position"));
        QCOMPARE(m_query->fetchedCount(), TQuery::kFetchChunk);
        // Row 10 shows as "11", and rows between the first and last have an empty position text.
        m_query->setCurrentRow(10);
        QCOMPARE(grid->statusText(0), QStringLiteral("11"));
        QCOMPARE(grid->statusText(3), QString());
        m_query->last();
        QCOMPARE(grid->statusText(3), QStringLiteral("Letzte Position"));
    }

    void contextMenuEntriesAct()
    {
        ScriptedInteraction ui;
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        // The menu is asked for column 2, the column it would act on.
        QMenu *menu = grid->contextMenu(2);
        QCOMPARE(menuTexts(menu),
                 (QStringList{"Alle Zeilen markieren", "Alle Zeilen demarkieren", "Markierung invertieren", "-",
                              "Originaleinstellungen wiederherstellen", "Spalte ausblenden", "Spalten einblenden",
                              "Optimale Spaltenbreiten einstellen", "-", "Exportieren..."}));
        // Marking all counts all kRows rows. After row 0 is unmarked, inverting leaves only G_ID 1
        // marked.
        menuAction(menu, "Alle Zeilen markieren")->trigger();
        QCOMPARE(grid->statusText(2), QString::number(kRows));
        grid->setRowMarked(0, false);
        grid->contextMenu(2);
        menuAction(grid->contextMenu(2), "Markierung invertieren")->trigger();
        QCOMPARE(grid->markedKeys(), QStringList{"1"});
        menuAction(grid->contextMenu(2), "Alle Zeilen demarkieren")->trigger();
        QCOMPARE(grid->statusText(2), QStringLiteral("0"));

        // Hiding stops at the last visible column; showing brings back the design's columns.
        for (int c : {1, 2, 3})
            menuAction(grid->contextMenu(c), "Spalte ausblenden")->trigger();
        QVERIFY(!grid->hideColumn(4));
        QVERIFY(grid->view()->horizontalHeader()->isSectionHidden(1));
        QVERIFY(!grid->view()->horizontalHeader()->isSectionHidden(4));
        // Showing brings back every column visible in the design but not column 0, and the query
        // stays open throughout.
        menuAction(grid->contextMenu(2), "Spalten einblenden")->trigger();
        for (int c : {1, 2, 3, 4})
            QVERIFY(!grid->view()->horizontalHeader()->isSectionHidden(c));
        QVERIFY(grid->view()->horizontalHeader()->isSectionHidden(0));   // hidden by design
        QVERIFY(m_query->isActive());

        // Optimal widths: wide enough for every value and the title.
        grid->view()->horizontalHeader()->resizeSection(1, 5);
        menuAction(grid->contextMenu(2), "Optimale Spaltenbreiten einstellen")->trigger();
        const QFontMetrics fm = grid->view()->fontMetrics();
        QVERIFY(grid->view()->columnWidth(1) >= fm.horizontalAdvance("n300") + 3);
        QVERIFY(grid->view()->columnWidth(4) >= 17);
        QCOMPARE(m_query->currentRow(), 0);

        // Restoring the original layout gives the design widths back.
        menuAction(grid->contextMenu(2), "Originaleinstellungen wiederherstellen")->trigger();
        QCOMPARE(grid->view()->columnWidth(1), 120);
        QVERIFY(ui.errors.isEmpty());

        // Without multi-select, the mark-all and invert entries are gone and the menu starts with
        // the unmark entry.
        grid->setMultiSelect(false);
        QCOMPARE(menuTexts(grid->contextMenu(0)).first(), QStringLiteral("Alle Zeilen demarkieren"));
    }

    void longTextsAndHandlersGiveHints()
    {
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_window->show();
        m_query->open();
        // At 12 pixels, "n004" does not fit in the name column, so a hint shows the full cell
        // text; the number column still fits and gets none.
        grid->view()->horizontalHeader()->resizeSection(1, 12);
        QVERIFY(grid->showHintForCell(3, 1));
        QCOMPARE(grid->hintText(), QStringLiteral("n004"));
        QVERIFY(!grid->showHintForCell(3, 2));   // fits
        // The handler sets text and want for column 2 only. It reads G_NAME from the query and
        // gets "n008" for row 7, yet the current row is 0 again afterwards.
        grid->setOnBigTextHint([](TCCDBGrid *g, int column, QString &text, bool &want) {
            if (column == 2) {
                text = "Zahl von " + g->query()->value("G_NAME").toString();
                want = true;
            }
        });
        QVERIFY(grid->showHintForCell(7, 2));
        QCOMPARE(grid->hintText(), QStringLiteral("Zahl von n008"));
        QCOMPARE(m_query->currentRow(), 0);   // the query did not move
        // A key press in the grid closes the hint.
        QTest::keyClick(grid->view(), Qt::Key_Down);
        QVERIFY(!grid->hintVisible());
    }

    // An open hint never stands in the way: a click on it reaches the cell beneath (its row becomes
    // current), and every other gesture of the user closes it. No hint opens over a modal dialog.
    void hintsGiveWay_data()
    {
        // Each case names the gesture made while a hint is open and the current row expected after
        // it. Only a click on the hint itself reaches the cell below and makes row 3 current.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("click on the hint") << "click hint" << 3;
        QTest::newRow("key in another field") << "key elsewhere" << 0;
        QTest::newRow("click in another field") << "click elsewhere" << 0;
        QTest::newRow("mouse leaves the grid") << "leave" << 0;
        QTest::newRow("another window takes the focus") << "focus" << 0;
        QTest::newRow("the list is read anew") << "reread" << 0;
    }
    void hintsGiveWay()
    {
        QFETCH(QString, gesture);
        QFETCH(int, currentAfter);
        TCCDBGrid *grid = makeGrid(standardColumns());
        // A line edit under the shortened grid serves as "another field" for the key and click
        // cases.
        auto *other = new QLineEdit(m_window.get());
        other->setGeometry(0, 280, 100, 20);
        grid->setGeometry(0, 0, 600, 270);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_query->open();
        grid->view()->horizontalHeader()->resizeSection(1, 12);
        QVERIFY(grid->showHintForCell(3, 1));
        QWidget *hint = nullptr;
        // The hint is found as the visible tooltip-type top-level widget whose parent is the grid.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::ToolTip && w->parentWidget() == grid)
                hint = w;
        QVERIFY(hint);
        // The hint is placed exactly over the cell, at the cell's top-left corner in global
        // coordinates.
        QCOMPARE(hint->pos(),
                 grid->view()->viewport()->mapToGlobal(grid->view()->visualRect(grid->model()->index(3, 1)).topLeft()));
        std::unique_ptr<QWidget> another;
        if (gesture == "click hint") {
            QTest::mouseClick(hint, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        } else if (gesture == "key elsewhere") {
            QTest::keyClick(other, Qt::Key_A);
        } else if (gesture == "click elsewhere") {
            QTest::mouseClick(other, Qt::LeftButton);
        } else if (gesture == "leave") {
            // The cursor is moved outside the window and a Leave event is sent to the view.
            QCursor::setPos(m_window->mapToGlobal(QPoint(700, 700)));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(grid->view(), &leave);
        } else if (gesture == "focus") {
            // A second top-level window takes the focus; the polling waits until the platform
            // reports it as the focus window.
            another = std::make_unique<QWidget>();
            another->show();
            another->activateWindow();
            QTRY_VERIFY(QGuiApplication::focusWindow() == another->windowHandle());
        } else if (gesture == "reread") {
            grid->reread();
        }
        QVERIFY(!grid->hintVisible());
        QVERIFY(!hint->isVisible());
        QCOMPARE(m_query->currentRow(), currentAfter);
        another.reset();

        // No hint over a modal dialog; once it is gone, hints come back.
        QDialog dialog(m_window.get());
        dialog.setModal(true);
        dialog.show();
        QVERIFY(!grid->showHintForCell(5, 1));
        dialog.hide();
        QVERIFY(grid->showHintForCell(5, 1));
        QCOMPARE(grid->hintText(), QStringLiteral("n006"));
    }

    // Keys have the form form/grid/field/Property/Property, plus a Version key for the whole grid.
    void layoutIsStoredRestoredAndDiscardedByVersion()
    {
        {
            TCCDBGrid *grid = makeGrid(standardColumns(), 3);
            m_window->show();
            grid->view()->horizontalHeader()->resizeSection(1, 77);
            // Moving logical section 3 to visual index 1 makes "Rückwärts" the first visible
            // column, because column 0 is hidden. It is stored as ColIndex 1.
            grid->view()->horizontalHeader()->moveSection(3, 1);   // "Rückwärts" first visible
            grid->hideColumn(2);
            grid->saveLayout();
        }
        QSettings store(GridLayoutStore::organisation(), GridLayoutStore::application());
        QCOMPARE(store.value("GRIDTEST_Form/GRIDT_Grid/Version").toInt(), 3);
        QCOMPARE(store.value("GRIDTEST_Form/GRIDT_Grid/G_NAME/Width/Width").toInt(), 77);
        QCOMPARE(store.value("GRIDTEST_Form/GRIDT_Grid/G_NUM/Visible/Visible").toInt(), 0);
        QCOMPARE(store.value("GRIDTEST_Form/GRIDT_Grid/COLINDEXREV/ColIndex/ColIndex").toInt(), 1);

        {
            // Each block's makeGrid replaces the window, and with it the previous grid. The same
            // version 3 brings back width 77, the hidden G_NUM and the moved column.
            TCCDBGrid *grid = makeGrid(standardColumns(), 3);
            m_window->show();
            QCOMPARE(grid->view()->columnWidth(1), 77);
            QVERIFY(grid->view()->horizontalHeader()->isSectionHidden(2));
            QCOMPARE(grid->view()->horizontalHeader()->visualIndex(3), 1);
        }
        // A value that does not fit is skipped.
        store.setValue("GRIDTEST_Form/GRIDT_Grid/G_NAME/ColIndex/ColIndex", 99);
        store.sync();
        {
            TCCDBGrid *grid = makeGrid(standardColumns(), 3);
            m_window->show();
            QCOMPARE(grid->view()->columnWidth(1), 77);
        }
        {
            // Version 4 differs from the stored 3, so the design layout is used and the store is
            // rewritten with Version 4 and without the old width key.
            TCCDBGrid *grid = makeGrid(standardColumns(), 4);   // a new version: design layout
            m_window->show();
            QCOMPARE(grid->view()->columnWidth(1), 120);
            QVERIFY(!grid->view()->horizontalHeader()->isSectionHidden(2));
        }
        store.sync();
        QCOMPARE(store.value("GRIDTEST_Form/GRIDT_Grid/Version").toInt(), 4);
        QVERIFY(!store.contains("GRIDTEST_Form/GRIDT_Grid/G_NAME/Width/Width"));
    }

    // Names sort the German way: umlauts beside their letter, small and capital letters together;
    // numbers stay numbers.
    void textColumnsSortTheGermanWay()
    {
        const QSqlDatabase db = m_folder->dataModule()->database();
        // The 300 generated rows are replaced by seven names; ID i + 1 gets NUM 10 - i, so "Ast",
        // inserted last, has the smallest NUM, 4.
        execOrThrow(db, "delete from GRIDT");
        const QStringList names = {"Zimmerei", "Sägewerk", "Sagerer", "sabine", "Öhler", "Oberholz", "Ast"};
        for (int i = 0; i < names.size(); ++i)
            execOrThrow(db, "insert into GRIDT values (:ID, :NAME, :NUM, 0)", {{"ID", i + 1}, {"NAME", names[i]}, {"NUM", 10 - i}});
        TCCDBGrid *grid = makeGrid(standardColumns());
        m_query->open();
        grid->clickTitle(1);
        QStringList sorted;
        for (int row = 0; row < m_query->recordCount(); ++row)
            sorted << m_query->valueAt(row, 1).toString();
        // Ö sorts beside O, ä beside a, and lower-case "sabine" falls among the capital S names.
        QCOMPARE(sorted, QStringList({"Ast", "Oberholz", "Öhler", "sabine", "Sagerer", "Sägewerk", "Zimmerei"}));
        // A plain click on another column replaces the name sort. The number column is sorted
        // without a collation.
        grid->clickTitle(2);
        QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NUM ASC"));
        QCOMPARE(m_query->valueAt(0, 1).toString(), QStringLiteral("Ast"));
    }

    // With the session memory on, a list's sort is kept with its layout and comes back; a stored
    // sort that does not fit the columns is ignored.
    void sortIsKeptWithTheLayout()
    {
        // The scope guard switches the session memory off again even if a check fails.
        UserSettings::setEnabled(true);
        auto off = qScopeGuard([] { UserSettings::setEnabled(false); });
        {
            // This first grid is only destroyed when the next makeGrid replaces the window; its
            // descending sort on G_NUM is what the second grid must bring back.
            TCCDBGrid *grid = makeGrid(standardColumns());
            grid->setAutoSaveSorting(true);
            m_window->show();
            m_query->open();
            grid->clickTitle(2);
            grid->clickTitle(2);
        }
        m_query->close();
        {
            TCCDBGrid *grid = makeGrid(standardColumns());
            grid->setAutoSaveSorting(true);
            m_query->open();
            m_window->show();
            QCOMPARE(grid->column(2).sortUpOrDown, int(SortDescending));
            QCOMPARE(lastLine(*m_query), QStringLiteral("ORDER BY G_NUM DESC"));
            QCOMPARE(m_query->value("G_NUM").toInt(), 6);
        }
        m_query->close();
        QSettings store(GridLayoutStore::organisation(), GridLayoutStore::application());
        // SortOrder 5 for G_NAME, with no sort positions 0 to 4 present, leaves a gap in the sort
        // key. The whole stored sort is then ignored, so G_NUM is not sorted either.
        store.setValue("GRIDTEST_Form/GRIDT_Grid/G_NAME/SortOrder/SortOrder", 5);   // a gap in the sort key
        store.sync();
        {
            TCCDBGrid *grid = makeGrid(standardColumns());
            grid->setAutoSaveSorting(true);
            m_window->show();
            QCOMPARE(grid->column(2).sortUpOrDown, int(NotSorted));
        }
    }

    // A date is typed whole, without choosing a section: the first digit replaces the shown date.
    void datesAreTypedWhole_data()
    {
        // Every case starts from 9 July 2020. Eight digits are read as ddMMyyyy, six as ddMMyy,
        // and "5.6." takes the current year. A date that does not exist, like 31 February 2024,
        // leaves the shown date unchanged.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("digits") << "01032024" << QDate(2024, 3, 1);
        QTest::newRow("six digits") << "150224" << QDate(2024, 2, 15);
        QTest::newRow("short with points") << "1.3.24" << QDate(2024, 3, 1);
        QTest::newRow("long with points") << "31.12.2023" << QDate(2023, 12, 31);
        QTest::newRow("this year") << "5.6." << QDate(QDate::currentDate().year(), 6, 5);
        QTest::newRow("no such day: unchanged") << "31022024" << QDate(2020, 7, 9);
    }
    void datesAreTypedWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QWidget window;
        auto *picker = new TCCDBDateTimePicker(&window);
        // A second field to move the focus to, so that leaving the picker can be checked.
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        picker->setDate(QDate(2020, 7, 9));
        window.show();
        picker->setFocus();
        QTest::keyClicks(picker, typed);
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(picker->date(), expected);
        // Whatever form was typed, the field shows the date as dd.MM.yyyy.
        QCOMPARE(picker->text(), expected.toString("dd.MM.yyyy"));
        // Leaving the field takes the typed date as Enter does.
        picker->setFocus();
        QTest::keyClicks(picker, "2.1.25");
        next->setFocus();
        QCOMPARE(picker->date(), QDate(2025, 1, 2));
    }

    void monthNamesAreGerman()
    {
        // The default locale is set to US English so the German month names cannot come from the
        // default locale. It is set back to the system locale at the end.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TCCDBDateTimePicker picker;
        picker.setDate(QDate(2024, 3, 1));
        QCOMPARE(picker.locale().monthName(3), QStringLiteral("März"));
        QCOMPARE(picker.calendarWidget()->locale().monthName(3), QStringLiteral("März"));
        QLocale::setDefault(QLocale::system());
    }

    void failingDeleteOfTheLayoutIsReported()
    {
        // A store that cannot be written: its file is a directory.
        QTemporaryDir dir;
        // The store's settings file path is replaced by a directory, so the store cannot write
        // there. Loading then reports the failed delete as an error.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QVERIFY(QDir().mkpath(dir.path() + "/Veltra/Controls Settings.conf"));
        ScriptedInteraction ui;
        QList<TColumn> columns = standardColumns();
        GridLayoutStore("F", "G").load(2, columns);
        // The usual settings directory is restored before the check, so later tests use it even
        // when the comparison fails.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QCOMPARE(ui.errors, QStringList{"Ich kann nicht löschen vom Windows Registry!"});
    }
};

// Creates the application object the widgets need and runs each private slot, with init() and
// cleanup() around each one.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
