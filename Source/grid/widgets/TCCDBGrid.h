// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data grid of every list: a table over a query (through a data source) that sorts by title
// clicks (rewriting the query's ORDER BY and re-reading it), marks rows, colours rows by a style
// field, searches a column by typing, shows hints for long texts, keeps a status bar and a context
// menu, exports CSV and remembers each user's column layout.
//
//   auto *grid = new TCCDBGrid(this);
//   grid->setObjectName("WZXFILE_Grid");            // with the window's name: the layout's key
//   grid->setDataSource(wzxfileDs);
//   grid->setColumns({TColumn::make("FF_FUHRNUMMER", "Fuhrnummer", 97),
//                     TColumn::make("FEHLER", "Fehler").withCheckBox().unsortable(),
//                     TColumn::make("FF_ID").hidden()});
//   grid->setVersion(13);
//   grid->setStyleDefColFieldName("FEHLER");       // rows with FEHLER 1/2/3 in red/green/blue
//   connect(grid, &TCCDBGrid::dblClick, this, &X::editRow);
//   for (int row : grid->markedRows()) { query->setCurrentRow(row); ... }
#include "data/dataset/TDataSource.h"
#include "grid/GridColumn.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QAction;
class QTimer;
class QTableView;

namespace wzx {

class TQueryModel;
class TCCDBGridView;

class TCCDBGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TCCDBGrid(QWidget *parent = nullptr);
    ~TCCDBGrid() override;

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }
    TQuery *query() const;

    // Column definitions in definition order; without them the grid shows one column per visible
    // field in query order and keeps no layout. Columns declared ascending or descending sort the
    // query's text at once.
    void setColumns(const QList<TColumn> &columns);
    // The columns with their present widths, positions, visibility and sort states.
    QList<TColumn> columns() const;
    int columnCount() const { return int(m_columns.size()); }
    int columnOfField(const QString &fieldName) const;
    const TColumn &column(int index) const { return m_columns.at(index); }

    // Settings of the views
    void setVersion(int version) { m_version = version; }
    int version() const { return m_version; }
    void setFormName(const QString &name) { m_formName = name; }
    QString formName() const;
    // Reads every row as soon as the query opens ("FetchRecords"; off in every window).
    void setReadAllOnOpen(bool on) { m_fetchRecords = on; }
    bool readAllOnOpen() const { return m_fetchRecords; }
    // Adds 11 pixels of room for the title's decoration to each optimal column width ("XPStyle":
    // the themed title row of the original grid, whose only effect here is that width).
    void setTitleWidthAllowance(bool on) { m_xpStyle = on; }
    bool titleWidthAllowance() const { return m_xpStyle; }
    // Title-click sorting for every column ("SetCanSortingModify").
    void setSortingEnabled(bool on);
    bool canSortingModify() const { return m_canSortingModify; }
    void setStyleDefColFieldName(const QString &field);
    QString styleDefColFieldName() const { return m_styleField; }
    void setStyleEvent(int n, const QStringList &values);        // n = 1, 2, 3
    void setStyleEventFont(int n, const QColor &textColor);
    void setSelectedAndFocusedColor(const QColor &c) { m_selectedAndFocused = c; }
    void setOnlySelectedColor(const QColor &c) { m_onlySelected = c; }
    void setFirstHintString(const QString &s) { m_firstHint = s; }
    void setIncrementalSorting(bool on) { m_incrementalSearch = on; }
    void setIncSearch2NDStepIsFromFirstRec(bool on) { m_searchFromFirst = on; }
    void setWantStatusBar(bool on);
    // Keeps the columns' sort with the layout and restores it when the layout is read
    // ("AutoSaveSorting"): a list comes back in the order the user left it. Only while the session
    // memory is on (UserSettings), so that grids made by tests leave the user's sort alone.
    void setAutoSaveSorting(bool on) { m_autoSaveSorting = on; }
    bool autoSaveSorting() const;
    void setMultiSelect(bool on) { m_multiSelect = on; }
    bool multiSelect() const { return m_multiSelect; }

    // Marks: kept by the query's row key (TQuery::rowKey: its first field or its key fields), so
    // they survive the grid's own re-reads. A query keyed by position (no unique key) loses its
    // marks at every re-read; the status bar's marks field says so in its hint.
    QList<int> markedRows();                   // positions of the marked rows, in marking order ("GetBookmarks")
    QStringList markedKeys() const { return m_marks; }
    bool isMarkedRow(int row) const;
    void setRowMarked(int row, bool marked);
    void toggleRowMark(int row);
    void clearMarks();                         // "ClearSelection"
    void markAllRows();
    void invertMarks();
    void marksChanged();                       // after setRowMarked: repaint, status, select()

    // Sorting, re-reading and columns
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void reread();                             // same text, marks and position kept
    void restoreOriginalLayout();
    bool hideColumn(int column);               // false for the last visible column
    void showAllColumns();
    void setOptimalColumnWidths();
    void setOptimalColumnWidth(int column);
    void exportToCsv();

    // Search by typing
    void armSearch(int column);
    void disarmSearch();
    bool searchArmed() const { return m_searchColumn >= 0; }
    int searchColumn() const { return m_searchColumn; }
    void clearSearchText();
    QString searchText() const { return m_searchText; }
    QString searchHintText() const;
    bool searchHintVisible() const;
    void typeSearch(const QString &text);      // as typed characters
    void searchBackspace();
    void searchAgain();

    // Hints for long texts: the handler gets the 0-based column and may supply a text, with the
    // query reading the cell's row.
    using BigTextHintHandler = std::function<void(TCCDBGrid *grid, int column, QString &showText, bool &wantThisHint)>;
    void setOnBigTextHint(BigTextHintHandler handler) { m_bigTextHint = std::move(handler); }
    // What resting the mouse on a cell does. No hint opens while a modal window other than the
    // grid's own or a popup menu is open. An open hint closes at any click, key or wheel turn, when
    // the mouse goes to another cell or leaves the grid, when another window takes the focus, and
    // when the list is read anew; a click on the hint itself reaches the cell beneath it.
    bool showHintForCell(int row, int column);
    void closeHint();
    bool hintVisible() const;
    QString hintText() const;

    // Status bar fields 0..3
    QString statusText(int field) const;
    QString statusHint(int field) const;
    static QString marksUntilRereadHint();

    // The context menu for a column (entries in order; separators included).
    QMenu *contextMenu(int column);

    // Layout memory
    void loadLayout();
    void saveLayout();

    QTableView *view() const;
    TQueryModel *model() const { return m_model; }

    // Display text of a cell as the grid shows it (column in definition order).
    QString cellText(int row, int column) const;
    QColor styleColorOfRow(int row, bool *matched = nullptr) const;

signals:
    void dblClick();
    void beforeTitleClick(int column);
    void titleClick(int column);
    void select();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TCCDBGridDelegate;
    friend class TCCDBGridView;
    void attachQuery();
    void onRecordChanged();
    void onModelReset();
    void applyColumnsToView();
    void applyInitialSort();
    QString orderByClause() const;
    // Re-reads the query after `change` (its sort, say), keeping parameters, marks, the current
    // row and the scroll position.
    void rereadWith(const std::function<void(TQuery &)> &change);
    void updateStatus();
    int defaultWidth(const TColumn &c) const;
    int measureColumn(int column);
    bool findFrom(int from, int to, int *found);
    void runSearch(int startRow);
    void viewCurrentChanged(int row);
    // Cell hints (TCCDBGridHint.cpp)
    void createHint();
    bool hintMayShow() const;
    void watchHint(bool on);
    bool forwardHintMouse(QEvent *event);

    QPointer<TDataSource> m_source;
    QPointer<TQuery> m_query;
    QList<QMetaObject::Connection> m_queryConnections;
    TCCDBGridView *m_view = nullptr;
    TQueryModel *m_model = nullptr;
    QWidget *m_statusBar = nullptr;
    QLabel *m_status[4] = {};
    QLabel *m_hint = nullptr;
    QLabel *m_searchHint = nullptr;
    QMenu *m_menu = nullptr;

    QList<TColumn> m_columns;
    QList<TColumn> m_designColumns;
    bool m_autoColumns = true;
    QHash<int, int> m_measuredWidths;

    int m_version = 1;
    QString m_formName;
    bool m_fetchRecords = false;
    bool m_xpStyle = true;
    bool m_canSortingModify = true;
    bool m_autoSaveSorting = false;
    QString m_styleField;
    QStringList m_styleEvents[3] = {{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}};
    QColor m_styleColors[3] = {Qt::red, QColor(0, 128, 0), Qt::blue};
    QColor m_selectedAndFocused = QColor(0, 255, 255);
    QColor m_onlySelected = QColor(0, 0, 128);
    QString m_firstHint = QStringLiteral("Suche nach: ");
    bool m_incrementalSearch = true;
    bool m_searchFromFirst = true;
    bool m_multiSelect = true;
    bool m_layoutLoaded = false;
    bool m_applying = false;
    bool m_initialSortPending = false;

    QStringList m_marks;
    QSet<QString> m_markSet;
    bool m_rereading = false;
    bool m_followingQuery = false;

    int m_searchColumn = -1;
    QString m_searchText;
    bool m_searchFailed = false;
    int m_searchCompared = -1;
    BigTextHintHandler m_bigTextHint;
    bool m_watchingHint = false;
    int m_hintRow = -1;
    int m_hintColumn = -1;
};

} // namespace wzx
