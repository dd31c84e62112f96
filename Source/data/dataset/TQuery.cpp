// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/TQuery.h"

#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/SqliteStatement.h"
#include "data/dataset/TDataSource.h"

#include <QHash>
#include <QMutex>

namespace wzx {

namespace {
// The live queries of each connection (by its name), so that the statements of one connection can be
// ended before its views are dropped or its file is compacted. Queries live in several threads, one
// connection each.
struct LiveQueries
{
    // Queries in several threads add and remove themselves, so every access to byConnection goes
    // through this mutex.
    QMutex mutex;
    QHash<QString, QList<TQuery *>> byConnection;
};
LiveQueries &liveQueries()
{
    // A function-local static is created once, on first use, and C++ makes that creation
    // thread-safe.
    static LiveQueries queries;
    return queries;
}
} // namespace

TQuery::TQuery(const Database &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
    init();
}

void TQuery::init()
{
    LiveQueries &live = liveQueries();
    QMutexLocker lock(&live.mutex);
    // The query is filed under the connection name it has now; setDatabase moves the entry when
    // the connection changes, so the destructor finds it under the same name.
    live.byConnection[m_db.connectionName()].append(this);
}

TQuery::~TQuery()
{
    {
        LiveQueries &live = liveQueries();
        QMutexLocker lock(&live.mutex);
        // removeOne takes out this query's single entry. An empty list can remain under the name.
        live.byConnection[m_db.connectionName()].removeOne(this);
    }
    // Ending the master connection first means no recordChanged from the master can reach a query
    // that is being destroyed.
    disconnect(m_masterConnection);
    m_cursor.reset();
}

void TQuery::setDatabase(const Database &db)
{
    // Closing first ends any cursor on the old connection before the query is filed under the new
    // one.
    close();
    LiveQueries &live = liveQueries();
    QMutexLocker lock(&live.mutex);
    live.byConnection[m_db.connectionName()].removeOne(this);
    m_db = db;
    // Removal and insertion happen under one lock, so suspendCursors never sees the query under
    // both names.
    live.byConnection[m_db.connectionName()].append(this);
}

// --- statement and parameters ---------------------------------------------------------------------

void TQuery::setSql(const QStringList &lines)
{
    // Every statement setter closes first and then re-reads the parameter names. Values stay in
    // m_paramValues under their upper-case names, so a name that is still in the statement keeps
    // its value.
    close();
    m_statement.setBase(lines);
    statementChanged();
}

void TQuery::setFilterSql(const QStringList &lines)
{
    close();
    m_statement.setFilter(lines);
    statementChanged();
}

void TQuery::setOrderBy(const QString &clause)
{
    close();
    m_statement.setSort(clause);
    statementChanged();
}

void TQuery::clearOrderBy()
{
    close();
    m_statement.clearSort();
    statementChanged();
}

// Names are parsed from the full text (base, filter and sort), so a parameter that appears only in
// a filter line is still bound.
void TQuery::statementChanged() { m_paramNames = parseParameterNames(sqlText()); }

void TQuery::setSqlText(const QString &text)
{
    QString t = text;
    // Windows line ends are reduced to "\n" before splitting, so no line carries a trailing "\r".
    // For example, "a\r\nb" becomes the lines "a" and "b".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setSql(t.split(QLatin1Char('\n')));
}

void TQuery::addSql(const QString &line)
{
    // Only the base gets the new line; the filter and the grid's sort stay as they are.
    QStringList lines = m_statement.base();
    lines << line;
    setSql(lines);
}

bool TQuery::hasParam(const QString &name) const
{
    for (const QString &n : m_paramNames)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Values are stored by upper-case name, so "ff_id" and "FF_ID" reach the same entry. A name that
// was never set gives an invalid QVariant.
QVariant TQuery::paramValue(const QString &name) const { return m_paramValues.value(name.toUpper()); }

void TQuery::setParamValue(const QString &name, const QVariant &value)
{
    // Unlike setParamValues, which silently skips unknown names, this throws.
    if (!hasParam(name))
        throw SqlError(QStringLiteral("Parameter '%1' nicht gefunden").arg(name));
    m_paramValues.insert(name.toUpper(), value);
}

// The name is not checked against the statement, so a type can be set before the SQL is.
void TQuery::setParamType(const QString &name, QMetaType::Type type) { m_paramTypes.insert(name.toUpper(), type); }

QVariantMap TQuery::paramValues() const
{
    QVariantMap values;
    // The keys of the result use the spelling found in the statement, not the upper-case storage
    // key.
    for (const QString &n : m_paramNames)
        values.insert(n, paramValue(n));
    return values;
}

void TQuery::setParamValues(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (hasParam(it.key()))
            m_paramValues.insert(it.key().toUpper(), it.value());
}

void TQuery::bindParameters(SqlCursor &statement) const
{
    for (const QString &name : m_paramNames) {
        QVariant v = paramValue(name);
        const QMetaType::Type type = m_paramTypes.value(name.toUpper(), QMetaType::UnknownType);
        // A type is applied only to a real value; null and invalid values are bound unchanged.
        if (type != QMetaType::UnknownType && !v.isNull() && v.isValid()) {
            // The conversion works on a copy, so a value that cannot be converted is bound as it
            // was. For example, with type LongLong, "12" is bound as 12 and "abc" is bound as the
            // string "abc".
            QVariant converted = v;
            if (converted.convert(QMetaType(type)))
                v = converted;
        }
        statement.bind(name, v);
    }
}

void TQuery::setMasterSource(TDataSource *master)
{
    if (m_master == master)
        return;
    disconnect(m_masterConnection);
    m_master = master;
    // With a null master the query has no master connection and takes no master parameters.
    if (master)
        m_masterConnection = connect(master, &TDataSource::recordChanged, this, &TQuery::refreshFromMaster);
}

void TQuery::assignMasterParameters()
{
    TQuery *master = m_master ? m_master->dataSet() : nullptr;
    if (!master)
        return;
    for (const QString &name : std::as_const(m_paramNames)) {
        // A closed master has no fields, only definitions. A parameter named like a defined master
        // field is set to null, so the detail finds nothing instead of using a stale value.
        if (!master->isActive()) {
            if (master->findDefinition(name))
                m_paramValues.insert(name.toUpper(), QVariant());
            continue;
        }
        // Only parameters named like a master column are set; the others keep their own values. An
        // empty master gives null.
        if (master->findField(name))
            m_paramValues.insert(name.toUpper(), master->isEmpty() ? QVariant() : master->value(name));
    }
}

void TQuery::refreshFromMaster()
{
    // A closed detail stays closed. A detail in edit state is not re-run under the user's input.
    if (!isActive() || isEditing())
        return;
    // Typing in the master row changes its values, not the row: the detail runs again only when
    // a value it takes from the master has changed.
    TQuery *master = m_master ? m_master->dataSet() : nullptr;
    if (master && master->isEditing()) {
        const QVariantMap before = m_paramValues;
        assignMasterParameters();
        if (before == m_paramValues)
            return;
    }
    // Re-run without announcing the intermediate closed state: the details of this query follow
    // once, when it is open again.
    m_cursor.reset();
    m_rows.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    setState(State::Inactive);
    emit resultReset();
    // This runs inside the master's signal: an error must not travel through it.
    try {
        open();
    } catch (const std::exception &e) {
        // After a failed open the query ends closed and empty. A second resultReset tells views
        // so.
        finishInternalClose();
        emit resultReset();
        emit errorOccurred(QString::fromUtf8(e.what()));
    }
}

// --- fields --------------------------------------------------------------------------------------

TField *TQuery::findDefinition(const QString &name) const
{
    // Definitions outlive close and reopen, so this works on a closed query and compares names
    // without regard to case.
    for (const auto &d : m_definitions)
        if (d->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

// m_fieldIndex is filled only while the query is open, so a closed query gives nullptr here.
TField *TQuery::findField(const QString &name) const { return m_fieldIndex.value(name.toUpper()); }

TField &TQuery::fieldByName(const QString &name) const
{
    TField *f = findField(name);
    if (!f)
        throw SqlError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return *f;
}

TField &TQuery::defineField(const QString &name)
{
    // An existing definition is returned, so display labels or visibility set before open survive
    // each reopen.
    if (TField *f = findDefinition(name))
        return *f;
    auto field = std::make_unique<TField>();
    field->m_name = name;
    m_definitions.push_back(std::move(field));
    return *m_definitions.back();
}

void TQuery::addCalcField(const QString &name, TField::Kind kind, int size)
{
    TField &f = defineField(name);
    f.m_calculated = true;
    f.m_kind = kind;
    f.m_size = size;
    // A name is listed once, whatever its letter case; calling again updates the kind and size of
    // the same definition.
    if (!m_calcNames.contains(name, Qt::CaseInsensitive))
        m_calcNames << name;
}

int TQuery::resultPosition(const QString &name) const
{
    if (isActive()) {
        const TField *f = findField(name);
        // For an open query the field's stored position is used. A calculated field gives 0.
        return f ? f->sqlPosition() : 0;
    }
    try {
        // The statement is prepared but never stepped or bound, so it only reveals column names.
        // Any SqlError counts as "not found" and gives 0. For example, in "select A, B", the name
        // "b" gives 2.
        const auto statement = openCursor(database(), sqlText());
        for (int c = 0; c < statement->columnCount(); ++c)
            if (statement->columnName(c).compare(name, Qt::CaseInsensitive) == 0)
                return c + 1;
    } catch (const SqlError &) {
    }
    return 0;
}

void TQuery::buildFields(SqlCursor &statement)
{
    m_fields.clear();
    m_fieldIndex.clear();
    const int columns = statement.columnCount();
    for (int c = 0; c < columns; ++c) {
        QString name = statement.columnName(c);
        // A repeated column name gets its 0-based column number as a suffix: in "select ID, X, ID"
        // the third column becomes "ID_2".
        if (m_fieldIndex.contains(name.toUpper()))
            name += QStringLiteral("_%1").arg(c);
        TField &f = defineField(name);
        // A definition found without regard to case takes the column's own spelling. A calculated
        // field of the same name becomes a data field.
        f.m_name = name;
        f.m_calculated = false;
        f.m_kind = SqliteStatement::kindOfDeclaredType(statement.declaredType(c), &f.m_size);
        f.m_originTable = statement.originTable(c);
        f.m_originColumn = statement.originColumn(c);
        // sqlPosition is 1-based. m_index is the position in m_fields and in each Row.
        f.m_sqlPosition = c + 1;
        f.m_index = int(m_fields.size());
        m_fields << &f;
        m_fieldIndex.insert(name.toUpper(), &f);
    }
    for (const QString &name : std::as_const(m_calcNames)) {
        TField &f = defineField(name);
        // A calculated name that is already a result column is skipped, so the column wins.
        if (m_fieldIndex.contains(name.toUpper()))
            continue;
        // Calculated fields follow the columns and have sqlPosition 0. The pointers stay valid
        // because m_definitions owns each TField through a unique_ptr.
        f.m_sqlPosition = 0;
        f.m_index = int(m_fields.size());
        m_fields << &f;
        m_fieldIndex.insert(name.toUpper(), &f);
    }
}

// --- open, close, reading ------------------------------------------------------------------------

void TQuery::open()
{
    if (isActive())
        return;
    // The flag is cleared before beforeOpen, so only a handler of this open can stop it, by
    // calling abortOperation.
    m_aborted = false;
    emit beforeOpen(this);
    if (m_aborted)
        return;
    // Master values must be in place before startCursor binds the parameters.
    assignMasterParameters();
    startCursor(false);
    m_rows.clear();
    m_keyIndexValid = false;
    m_countCache = -1;
    m_allFetched = false;
    m_cursorSuspended = false;
    // Browse is set before fetchMore, which reads nothing while the query is inactive.
    setState(State::Browse);
    try {
        fetchMore();
    } catch (...) {
        // A failed first read leaves the query closed without close signals, and the error goes on
        // to the caller.
        finishInternalClose();
        throw;
    }
    // The query opens on row 0, or on -1 when there are no rows. bof is true; eof is true only
    // when there are no rows.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit resultReset();
    emit afterOpen(this);
    if (!m_scrollSuspended)
        emit afterScroll(this);
    notifyRecord();
}

int TQuery::execSql()
{
    close();
    // Master parameters are not assigned here; only the values set on the query are bound.
    // Stepping to the end runs the whole statement before changes() is read.
    const auto statement = openCursor(database(), sqlText());
    bindParameters(*statement);
    while (statement->step()) {
    }
    return statement->changes();
}

void TQuery::startCursor(bool skipFetched)
{
    auto statement = openCursor(database(), sqlText());
    bindParameters(*statement);
    // With skipFetched, the fields are kept and the statement is re-run, stepping past the rows
    // already held. For example, after 256 rows the next row read is the 257th. This relies on the
    // statement returning rows in the same order.
    if (!skipFetched) {
        buildFields(*statement);
    } else {
        for (int i = 0; i < m_rows.size(); ++i)
            if (!statement->step())
                break;
    }
    m_cursor = std::move(statement);
}

void TQuery::finishInternalClose()
{
    m_cursor.reset();
    m_rows.clear();
    m_keyIndex.clear();
    m_keyIndexValid = false;
    m_fields.clear();
    m_fieldIndex.clear();
    m_current = -1;
    m_bof = m_eof = true;
    // m_allFetched is true, so fetchMore reads nothing. Field definitions stay; only the open
    // result's field list goes.
    m_allFetched = true;
    m_countCache = -1;
    m_insertedAt = -1;
    setState(State::Inactive);
}

void TQuery::close()
{
    // Closing a closed query sends no signals.
    if (!isActive())
        return;
    emit beforeClose(this);
    finishInternalClose();
    emit resultReset();
    emit afterClose(this);
    notifyRecord();
}

int TQuery::fetchMore(int count)
{
    if (!isActive() || m_allFetched)
        return 0;
    // Without a cursor, only a suspended query starts a new one. Otherwise nothing more is read.
    if (!m_cursor) {
        if (!m_cursorSuspended)
            return 0;
        m_cursorSuspended = false;
        startCursor(true);
    }
    const int first = int(m_rows.size());
    const int columns = int(m_fields.size());
    try {
        for (int n = 0; n < count; ++n) {
            if (!m_cursor->step()) {
                m_allFetched = true;
                // The cursor is released as soon as the end is reached, so a fully read query
                // keeps no statement open on the connection.
                m_cursor.reset();
                break;
            }
            Row row(columns);
            for (int c = 0; c < columns; ++c) {
                TField *f = m_fields.at(c);
                // Calculated cells stay null until calculate() fills them.
                if (f->m_calculated)
                    continue;
                row[c] = m_cursor->value(c, f->m_kind);
                // A field of unknown kind takes its kind from its first non-null value: LongLong
                // gives Integer, Double gives Float, and anything else gives String.
                if (f->m_kind == TField::Kind::Unknown && !row[c].isNull()) {
                    const int t = row[c].typeId();
                    f->m_kind = t == QMetaType::LongLong ? TField::Kind::Integer
                              : t == QMetaType::Double   ? TField::Kind::Float
                                                         : TField::Kind::String;
                }
            }
            // Calculation runs before the row is stored, through m_calcRow, so the handler sees
            // the new row and not the current one.
            calculate(row);
            m_rows.append(std::move(row));
        }
    } catch (...) {
        m_allFetched = true;
        m_cursor.reset();
        // Rows read before the error are kept and announced. Reading stops for good, and the error
        // goes on.
        if (m_rows.size() > first)
            emit rowsAppended(first, int(m_rows.size()) - 1);
        throw;
    }
    const int read = int(m_rows.size()) - first;
    if (read > 0) {
        // New rows make the key index stale; rowOfKey rebuilds it on its next use.
        m_keyIndexValid = false;
        emit rowsAppended(first, int(m_rows.size()) - 1);
    }
    return read;
}

void TQuery::fetchAll()
{
    // Reads in chunks of 4096 until the end, or until the query is closed.
    while (!m_allFetched && isActive())
        fetchMore(4096);
}

int TQuery::recordCount()
{
    if (!isActive())
        return 0;
    // Once every row is read, the count is exact and needs no query.
    if (m_allFetched)
        return int(m_rows.size());
    if (m_countCache < 0) {
        try {
            // Counted without the sort: sorting every row only to count them doubled the opening
            // time of long sorted lists.
            // The sub-select is named: PostgreSQL wants a name for it, SQLite takes one.
            const auto count = openCursor(database(), QStringLiteral("select count(1) from (\n%1\n) as counted")
                                                          .arg(withoutTrailingSemicolon(m_statement.unsortedText())));
            bindParameters(*count);
            // A count statement that gives no row caches -1, so the next call tries again.
            m_countCache = count->step() ? count->value(0, TField::Kind::Integer).toInt() : -1;
            // A row being inserted is not yet in the table, so it is added to the count.
            if (m_insertedAt >= 0)
                ++m_countCache;
        } catch (const SqlError &) {
            // An SqlError returns -1 and leaves the cache unset, so the count is tried again
            // later.
            return -1;
        }
    }
    // The count is never below the rows held. For example, a count of 100 with 120 rows read gives
    // 120.
    return qMax(m_countCache, int(m_rows.size()));
}

void TQuery::calculate(Row &row)
{
    if (m_calcNames.isEmpty())
        return;
    // The previous row is restored, also on an exception, so a calculation started inside another
    // one leaves the outer row intact.
    Row *previous = m_calcRow;
    m_calcRow = &row;
    try {
        emit calcFields(this);
    } catch (...) {
        m_calcRow = previous;
        throw;
    }
    m_calcRow = previous;
}

void TQuery::suspendCursor()
{
    // A fully read query has no cursor and is not marked suspended, so it never re-runs its
    // statement.
    if (m_cursor) {
        m_cursor.reset();
        m_cursorSuspended = true;
    }
}

void TQuery::suspendCursors(const Database &db)
{
    QList<TQuery *> queries;
    {
        LiveQueries &live = liveQueries();
        QMutexLocker lock(&live.mutex);
        // The list is copied under the lock, and the cursors are ended outside it.
        queries = live.byConnection.value(db.connectionName());
    }
    for (TQuery *q : std::as_const(queries))
        q->suspendCursor();
}

// --- moving --------------------------------------------------------------------------------------

void TQuery::ensureBrowse()
{
    // Pending edits are posted before moving. If post throws, the move never happens.
    if (isEditing())
        post();
}

void TQuery::moveTo(int row)
{
    ensureBrowse();
    // The same row sends no signals, but pending edits have still been posted.
    if (row == m_current)
        return;
    m_current = row;
    if (!m_scrollSuspended)
        emit afterScroll(this);
    notifyRecord();
}

bool TQuery::setCurrentRow(int row)
{
    // A view moves its current index on its own while a row comes or goes; the query is not moved
    // by that (a cancelled new row would be posted): it tells its current row once the change is done.
    if (!isActive() || row < 0 || m_rowsChanging)
        return false;
    // Reads chunk by chunk until the row exists or the result ends.
    while (row >= m_rows.size() && !m_allFetched)
        fetchMore();
    if (row >= m_rows.size())
        return false;
    m_bof = m_eof = false;
    moveTo(row);
    return true;
}

void TQuery::first()
{
    checkActive();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    // On an empty query first() leaves both bof and eof true and does not move.
    if (!m_rows.isEmpty())
        moveTo(0);
}

void TQuery::last()
{
    checkActive();
    // last() reads every row before moving to the end.
    fetchAll();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    if (!m_rows.isEmpty())
        moveTo(int(m_rows.size()) - 1);
}

void TQuery::next()
{
    checkActive();
    // At the end of the rows held, one chunk is read before deciding whether a next row exists.
    if (m_current + 1 >= m_rows.size() && !m_allFetched)
        fetchMore();
    if (m_current + 1 < m_rows.size()) {
        m_bof = false;
        m_eof = false;
        moveTo(m_current + 1);
    } else {
        // At the end the current row stays; edits are still posted and eof is set.
        ensureBrowse();
        m_eof = true;
    }
}

void TQuery::prior()
{
    checkActive();
    if (m_current > 0) {
        m_bof = false;
        m_eof = false;
        moveTo(m_current - 1);
    } else {
        ensureBrowse();
        m_bof = true;
    }
}

void TQuery::moveBy(int distance)
{
    checkActive();
    if (m_rows.isEmpty())
        return;
    int target = m_current + distance;
    while (target >= m_rows.size() && !m_allFetched)
        fetchMore();
    target = qBound(0, target, int(m_rows.size()) - 1);
    // The target is clamped to the rows held. For example, current 3 and distance -10 give row 0
    // with bof true. eof is set only once all rows are read.
    m_bof = distance < 0 && target == 0;
    m_eof = distance > 0 && target == m_rows.size() - 1 && m_allFetched;
    moveTo(target);
}

bool TQuery::matches(const QVariant &cell, const QVariant &wanted, LocateOptions options)
{
    // A null or invalid wanted value matches only null cells.
    if (wanted.isNull() || !wanted.isValid())
        return cell.isNull();
    if (cell.isNull())
        return false;
    const bool textual = options.testFlag(PartialKey) || options.testFlag(CaseInsensitive)
                      || wanted.typeId() == QMetaType::QString || cell.typeId() == QMetaType::QString;
    if (!textual)
        return cell == wanted || (cell.canConvert<double>() && wanted.canConvert<double>()
                                  && cell.toDouble() == wanted.toDouble());
    const QString a = cell.toString();
    const QString b = wanted.toString();
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // PartialKey matches a prefix, for example "47" matches "4711".
    return options.testFlag(PartialKey) ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
}

int TQuery::findRow(const QString &fieldName, const QVariant &value, LocateOptions options, int from)
{
    checkActive();
    const int column = fieldIndexOrThrow(fieldName);
    // A negative start counts as 0. The loop reads chunk by chunk until it finds a match or the
    // rows run out.
    for (int row = qMax(0, from);; ++row) {
        while (row >= m_rows.size() && !m_allFetched)
            fetchMore();
        if (row >= m_rows.size())
            return -1;
        if (matches(valueAt(row, column), value, options))
            return row;
    }
}

bool TQuery::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    const int row = findRow(fieldName, value, options, 0);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void TQuery::setKeyFields(const QStringList &fieldNames)
{
    m_keyFields = fieldNames;
    m_keyByPosition = false;
    // Changing the key makes the key index stale.
    m_keyIndexValid = false;
}

void TQuery::setKeyByPosition()
{
    m_keyFields.clear();
    m_keyByPosition = true;
    m_keyIndexValid = false;
}

QList<int> TQuery::keyColumns() const
{
    QList<int> columns;
    for (const QString &name : m_keyFields)
        if (const TField *f = findField(name))
            columns << f->index();
    // Key names missing from the result are skipped. If none are found, the first field is the
    // key.
    if (columns.isEmpty() && !m_fields.isEmpty())
        columns << 0;
    return columns;
}

QString TQuery::rowKey(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_fields.isEmpty())
        return QString();
    // A position key is the row number as text. It holds only until the query is read again.
    if (m_keyByPosition)
        return QString::number(row);
    const QList<int> columns = keyColumns();
    if (columns.size() == 1)
        return valueAt(row, columns.first()).toString();
    QStringList parts;
    for (int c : columns)
        parts << valueAt(row, c).toString();
    // Several key values are joined with the character 0x1f. For example, 12 and "A" give "12",
    // then 0x1f, then "A".
    return parts.join(QChar(0x1f));
}

int TQuery::rowOfKey(const QString &key)
{
    // An empty key never matches, because nonexistent rows give empty keys.
    if (!isActive() || key.isEmpty())
        return -1;
    if (m_keyByPosition) {
        bool ok = false;
        const int row = key.toInt(&ok);
        if (!ok || row < 0)
            return -1;
        while (row >= m_rows.size() && !m_allFetched)
            fetchMore();
        return row < m_rows.size() ? row : -1;
    }
    if (!m_keyIndexValid) {
        m_keyIndex.clear();
        // The index is rebuilt lazily. When keys repeat, the later row replaces the earlier one.
        for (int r = 0; r < m_rows.size(); ++r)
            m_keyIndex.insert(rowKey(r), r);
        m_keyIndexValid = true;
    }
    if (auto it = m_keyIndex.constFind(key); it != m_keyIndex.cend())
        return it.value();
    // Each new chunk is added to the index as it is read, so the search stops at the first chunk
    // that holds the key.
    while (!m_allFetched) {
        const int from = int(m_rows.size());
        fetchMore();
        for (int r = from; r < m_rows.size(); ++r)
            m_keyIndex.insert(rowKey(r), r);
        if (auto it = m_keyIndex.constFind(key); it != m_keyIndex.cend())
            return it.value();
    }
    return -1;
}

// --- values --------------------------------------------------------------------------------------

const TQuery::Row *TQuery::readRow() const
{
    // Rows are chosen in this order: the row being calculated, then the row a RowScope points to
    // (shown through the edit buffer if that row is being edited), then the edit buffer, then the
    // current row.
    if (m_calcRow)
        return m_calcRow;
    if (m_readOverride >= 0 && m_readOverride < m_rows.size())
        return m_readOverride == m_current && isEditing() ? &m_editBuffer : &m_rows.at(m_readOverride);
    if (isEditing())
        return &m_editBuffer;
    if (m_current >= 0 && m_current < m_rows.size())
        return &m_rows.at(m_current);
    return nullptr;
}

int TQuery::fieldIndexOrThrow(const QString &name) const
{
    const TField *f = findField(name);
    if (!f)
        throw SqlError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return f->m_index;
}

void TQuery::checkActive() const
{
    if (!isActive())
        throw SqlError(QStringLiteral("Die Abfrage ist geschlossen."));
}

QVariant TQuery::value(const QString &fieldName) const { return value(fieldIndexOrThrow(fieldName)); }

QVariant TQuery::value(int fieldIndex) const
{
    const Row *row = readRow();
    return row ? row->value(fieldIndex) : QVariant();
}

QString TQuery::displayText(const QString &fieldName) const
{
    return fieldByName(fieldName).displayText(value(fieldName));
}

QVariant TQuery::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    // The current row in edit state shows the user's unsaved values.
    if (row == m_current && isEditing())
        return m_editBuffer.value(fieldIndex);
    return m_rows.at(row).value(fieldIndex);
}

QString TQuery::displayTextAt(int row, int fieldIndex) const
{
    const TField *f = field(fieldIndex);
    if (!f)
        return QString();
    if (f->hasGetText()) {
        // A getText handler may read value() of other fields, so RowScope points value() at this
        // row during the call.
        RowScope scope(*this, row);
        return f->displayText(valueAt(row, fieldIndex));
    }
    return f->displayText(valueAt(row, fieldIndex));
}

TQuery::RowScope::RowScope(const TQuery &query, int row)
    : m_query(query)
    , m_previous(query.m_readOverride)
{
    // m_readOverride is mutable, so a const query can redirect reads. The previous value is
    // restored, so scopes can nest.
    m_query.m_readOverride = row;
}

TQuery::RowScope::~RowScope() { m_query.m_readOverride = m_previous; }

// --- notifications -------------------------------------------------------------------------------

void TQuery::setState(State state)
{
    // Setting the same state again sends no stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void TQuery::notifyRecord()
{
    if (m_controlsDisabled > 0) {
        // While controls are disabled, the notification is only remembered; enableControls sends
        // it once.
        m_recordPending = true;
        return;
    }
    m_recordPending = false;
    emit recordChanged();
}

void TQuery::enableControls()
{
    // Extra enable calls at 0 are ignored. Reaching 0 sends a held notification once.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0 && m_recordPending)
        notifyRecord();
}

} // namespace wzx
