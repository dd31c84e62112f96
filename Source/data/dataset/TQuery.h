// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dataset layer: queries, fields and data sources on which every list and editor is built.
//
//   TQuery q(db);                               // on the connection it is given (data/Database.h)
//   q.setSql({"select FF_ID, FF_FUHRNUMMER from WZXFILE", "where FF_FF_ID=:FF_FF_ID"});
//   q.setParamType("FF_FF_ID", QMetaType::LongLong);
//   q.setParamValue("FF_FF_ID", 12);
//   q.defineField("FF_FUHRNUMMER").setDisplayLabel("Fuhrnummer");   // before or after open
//   q.defineField("FF_ID").setVisible(false);
//   q.setFilterSql({"and FF_TYP=:TYP"});        // a view's filter; a grid sets setOrderBy(...)
//   q.open();                                   // reads the first rows only; more as needed
//   for (q.first(); !q.eof(); q.next())  use(q.value("FF_FUHRNUMMER"));
//   q.locate("FF_FUHRNUMMER", "4711");          // moves there, reading on as far as needed
//   ReopenDataSet(q);                           // close and run again
//   del.setSqlText("delete from X where X_ID=:ID"); del.setParamValue("ID", 7); del.execSql();
//
// Master and detail: a TDataSource shows one query; a detail query bound to it takes its
// parameters named like a column of the master from the master's current row, and runs again
// whenever that row changes (only while the detail is open):
//   TDataSource filesDs(&files);  trucks.setMasterSource(&filesDs);   // "where FF_FF_ID=:FF_FF_ID"
//
// Calculated fields: addCalcField("FEHLER", TField::Kind::Integer) before open and connect
// calcFields; the handler reads value(...) and writes setValue("FEHLER", ...) for the row being
// calculated (once per row as it is read, and after every change of a row). Display text:
// defineField("X").setOnGetText(...). Events are Qt signals; a handler of a before… signal may call
// abortOperation() to stop the operation silently.
//
// Editing (master data): edit() (typing in a TDBEdit starts it), insert() before the current row,
// append() at the end, setValue(), post(), cancel(), deleteCurrent(). Post writes one table, the
// table of the first field, by its key (the first field), through bound parameters only; a new
// row's auto-number comes back into the row. A refused row throws SqlError and stays in edit or
// insert state with the user's input. Errors of the calls above travel as SqlError exceptions; an error
// in a step the query takes on its own (a detail running again because its master moved) never leaves
// the signal that caused it: it comes as errorOccurred and the detail stays closed.
//
// Rows are read lazily: open() reads one chunk; fetchMore(), setCurrentRow(), last(), locate()
// read further; recordCount() counts with "select count(1)" over the statement without its sort,
// without reading the rows. The key of a row is its first field unless setKeyFields or
// setKeyByPosition says otherwise. An unfinished read keeps a statement open on the
// connection: close the queries (or call suspendCursors(db)) before dropping views or compacting;
// closing the data module's connection does that itself.
//
// Shown by: TCCDBGrid (grid/widgets), TDBEdit/TDBMemo (ui/widgets/DBControls.h),
// TCCDBDateTimePicker, or any view through TQueryModel.

#include "data/Database.h"
#include "data/dataset/SqlStatement.h"
#include "data/dataset/TField.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <memory>
#include <vector>

namespace wzx {

class TDataSource;
class SqlCursor;

class TQuery : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    static constexpr int kFetchChunk = 256;

    // A query on the connection it is given; there is no default connection.
    explicit TQuery(const Database &db, QObject *parent = nullptr);
    ~TQuery() override;

    void setDatabase(const Database &db);
    QSqlDatabase database() const { return m_db.connection(); }
    const Database &connection() const { return m_db; }

    // The statement in three parts (SqlStatement): the window's base lines, the view's filter
    // lines and the grid's sort. sql()/sqlText() give the text that runs. Changing any part closes
    // the query; parameter values are kept for the names that remain.
    QStringList sql() const { return m_statement.lines(); }
    QString sqlText() const { return m_statement.text(); }
    // The base lines (the window's own text, possibly ending in its own ORDER BY).
    void setSql(const QStringList &lines);
    QStringList baseSql() const { return m_statement.base(); }
    void setSqlText(const QString &text);
    void addSql(const QString &line);
    // Empties the base and the filter (a statement rebuilt line by line starts afresh); the grid's
    // sort stays.
    void clearSql()
    {
        m_statement.setFilter({});
        setSql({});
    }
    // The view's filter lines, placed after the base's head and before the sort.
    void setFilterSql(const QStringList &lines);
    QStringList filterSql() const { return m_statement.filter(); }
    // The grid's sort clause ("ORDER BY X ASC"; empty: unsorted); it replaces the base's own
    // ORDER BY, whatever its letter case. clearOrderBy returns to the base's own.
    void setOrderBy(const QString &clause);
    void clearOrderBy();
    bool hasOrderBy() const { return m_statement.hasSort(); }
    QString orderBy() const { return m_statement.sort(); }

    // Named parameters :NAME, found in the statement; names compare without regard to case.
    QStringList paramNames() const { return m_paramNames; }
    bool hasParam(const QString &name) const;
    QVariant paramValue(const QString &name) const;
    void setParamValue(const QString &name, const QVariant &value);   // throws for an unknown name
    // The type a value is converted to when bound (QMetaType::LongLong, Double, QString, …).
    void setParamType(const QString &name, QMetaType::Type type);
    QVariantMap paramValues() const;
    void setParamValues(const QVariantMap &values);

    void setMasterSource(TDataSource *master);
    TDataSource *masterSource() const { return m_master; }

    void open();
    void close();
    // Runs a statement that returns no rows (insert, update, delete) with the parameters; returns
    // the number of rows it changed. The query stays closed.
    int execSql();
    void reopen() { close(); open(); }
    void setActive(bool on) { on ? open() : close(); }
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Fields of the open query: result columns in statement order, then calculated fields.
    int fieldCount() const { return int(m_fields.size()); }
    TField *field(int index) const { return m_fields.value(index); }
    QList<TField *> fields() const { return m_fields; }
    TField *findField(const QString &name) const;
    TField &fieldByName(const QString &name) const;   // throws when the open query lacks it
    // The properties of a field by name, kept across re-opening; usable before the first open.
    TField &defineField(const QString &name);
    void addCalcField(const QString &name, TField::Kind kind, int size = 0);
    // The 1-based position of a result column of the statement, also while the query is closed
    // (the statement is then prepared, not run); 0 when the statement lacks it.
    int resultPosition(const QString &name) const;

    // Rows
    int fetchedCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_allFetched; }
    int fetchMore(int count = kFetchChunk);   // returns the number of rows read
    void fetchAll();
    int recordCount();                        // all rows of the query; -1 when it cannot be counted
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }   // -1 on an empty or closed query
    int recNo() const { return m_current + 1; }
    bool setCurrentRow(int row);              // reads up to the row; false when it does not exist
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = NoOptions);
    // The first row at or after `from` whose value matches; -1 when none (reads on as needed).
    int findRow(const QString &fieldName, const QVariant &value, LocateOptions options = NoOptions, int from = 0);

    // Row identity for marks, re-reads and repositioning. By default a row is keyed by its first
    // field; a query names its own key fields (one or more) where the first field is not unique,
    // or keys rows by position where the list has no unique key at all: such keys hold only until
    // the query is read again.
    void setKeyFields(const QStringList &fieldNames);
    void setKeyByPosition();
    QStringList keyFields() const { return m_keyFields; }
    bool keyedByPosition() const { return m_keyByPosition; }
    // The key of a row as text (the key fields' values joined); empty for a row that does not exist.
    QString rowKey(int row) const;
    int rowOfKey(const QString &key);         // reads on as needed; -1 when absent

    // Values of the current row (or of the row being calculated or inspected, see RowScope).
    QVariant value(const QString &fieldName) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString &fieldName) const { return value(fieldName).isNull(); }
    QString displayText(const QString &fieldName) const;
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    // Sets a value: of a calculated field inside calcFields, otherwise of the current row, which
    // then enters edit state (edit() is called when needed).
    void setValue(const QString &fieldName, const QVariant &value);

    // Makes value() read another row without moving the query and without events (hints, drawing).
    class RowScope
    {
    public:
        RowScope(const TQuery &query, int row);
        ~RowScope();
        RowScope(const RowScope &) = delete;
        RowScope &operator=(const RowScope &) = delete;
    private:
        const TQuery &m_query;
        int m_previous;
    };

    // Editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteCurrent();
    // The table written by post and delete; by default the table of the first field.
    QString updateTable() const;
    void setUpdateTable(const QString &table) { m_updateTable = table; }

    // Display suspension: while disabled, current-row notifications to data sources (details,
    // edits, grids) are held back and sent once when enabled again.
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }
    // While suspended, afterScroll is not raised.
    void suspendScrollEvents() { ++m_scrollSuspended; }
    void resumeScrollEvents() { --m_scrollSuspended; }

    // Called by a handler of a before… signal: the operation stops without an error.
    void abortOperation() { m_aborted = true; }

    // Ends the open read statement of every query on the connection; rows already read stay and the
    // statement is run again from where it stopped when more rows are needed. Queries of other
    // connections (another thread's) are left alone.
    static void suspendCursors(const Database &db);
    void suspendCursor();

signals:
    void beforeOpen(wzx::TQuery *query);
    void afterOpen(wzx::TQuery *query);
    void beforeClose(wzx::TQuery *query);
    void afterClose(wzx::TQuery *query);
    void afterScroll(wzx::TQuery *query);
    void beforeEdit(wzx::TQuery *query);
    void beforeInsert(wzx::TQuery *query);
    void afterInsert(wzx::TQuery *query);
    void beforePost(wzx::TQuery *query);
    void afterPost(wzx::TQuery *query);
    void afterCancel(wzx::TQuery *query);
    void beforeDelete(wzx::TQuery *query);
    void afterDelete(wzx::TQuery *query);
    void calcFields(wzx::TQuery *query);
    void stateChanged(wzx::TQuery::State state);
    // A step the query took on its own failed (a detail following its master); the query is closed.
    void errorOccurred(const QString &message);

    // For models and data sources: rows were read at the end, a row is about to be inserted or
    // removed and was inserted or removed, a row changed, the whole result changed (open, close),
    // the current row or its values changed.
    void rowsAppended(int first, int last);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void resultReset();
    void recordChanged();

private:
    using Row = QVector<QVariant>;
    void init();
    void statementChanged();
    QList<int> keyColumns() const;
    void buildFields(SqlCursor &statement);
    void startCursor(bool skipFetched);
    void bindParameters(SqlCursor &statement) const;
    void assignMasterParameters();
    void refreshFromMaster();
    void calculate(Row &row);
    void setState(State state);
    void moveTo(int row);
    void notifyRecord();
    void ensureBrowse();
    TField *findDefinition(const QString &name) const;
    QString keyColumn() const;
    const Row *readRow() const;
    int fieldIndexOrThrow(const QString &name) const;
    void checkActive() const;
    void writeRow();
    void insertRowAt(int at);
    void finishInternalClose();
    static bool matches(const QVariant &cell, const QVariant &wanted, LocateOptions options);

    Database m_db;
    SqlStatement m_statement;
    QStringList m_paramNames;
    QVariantMap m_paramValues;                 // by upper-case name
    QHash<QString, QMetaType::Type> m_paramTypes;
    TDataSource *m_master = nullptr;
    QMetaObject::Connection m_masterConnection;

    std::vector<std::unique_ptr<TField>> m_definitions;
    QList<TField *> m_fields;
    QHash<QString, TField *> m_fieldIndex;    // upper-case name → field of the open query
    QStringList m_calcNames;

    std::unique_ptr<SqlCursor> m_cursor;
    bool m_cursorSuspended = false;
    QList<Row> m_rows;
    bool m_allFetched = true;
    int m_countCache = -1;
    QStringList m_keyFields;
    bool m_keyByPosition = false;
    mutable QHash<QString, int> m_keyIndex;
    mutable bool m_keyIndexValid = false;

    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    Row m_editBuffer;
    int m_insertedAt = -1;
    int m_rowBeforeInsert = -1;
    Row *m_calcRow = nullptr;
    mutable int m_readOverride = -1;
    QString m_updateTable;

    bool m_rowsChanging = false;            // between rowAboutToBe… and rowInserted/rowRemoved
    int m_controlsDisabled = 0;
    bool m_recordPending = false;
    int m_scrollSuspended = 0;
    bool m_aborted = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQuery::LocateOptions)

// Closes the query and opens it again, so that it runs its statement anew.
inline void ReopenDataSet(TQuery &query) { query.reopen(); }

} // namespace wzx
