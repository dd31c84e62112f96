// SPDX-License-Identifier: GPL-3.0-or-later
// Editing of a query's rows: the master-data windows edit, insert, post, cancel and delete rows of
// one table. Statements are built from the query's own field list (validated names) and take every
// value as a bound parameter.
#include "data/dataset/TQuery.h"

#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/SqliteStatement.h"

namespace wzx {

namespace {
// Wraps a name in double quotes as an SQL identifier without escaping anything, so every caller
// first checks the name with isPlainIdentifier.
QString quoted(const QString &identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }
} // namespace

// The table that edits write to: m_updateTable when it is set, else the origin table of the first
// field, else an empty string when the query has no fields.
QString TQuery::updateTable() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    return m_fields.isEmpty() ? QString() : m_fields.first()->originTable();
}

// The key is always the first field. It must come from a column of the update table (table names
// compared case-insensitively), otherwise every edit is refused with an SqlError.
QString TQuery::keyColumn() const
{
    const TField *key = m_fields.value(0);
    if (!key || key->originColumn().isEmpty() || key->originTable().compare(updateTable(), Qt::CaseInsensitive) != 0)
        throw SqlError(QStringLiteral("Die Abfrage kann nicht bearbeitet werden: ihr erstes Feld ist keine Spalte "
                                      "der Tabelle %1.").arg(updateTable()));
    return key->originColumn();
}

void TQuery::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no rows there is nothing to edit, so the call becomes insert(), which adds a new row at
    // position 0.
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    // m_aborted is cleared before the signal and checked after it, so only an abort raised during
    // this beforeEdit emission stops the edit.
    m_aborted = false;
    emit beforeEdit(this);
    if (m_aborted)
        return;
    // The buffer is a copy of the current row. m_rows keeps the old values until post(), so
    // cancel() restores them just by dropping the buffer.
    m_editBuffer = m_rows.at(m_current);
    setState(State::Edit);
    notifyRecord();
}

void TQuery::insert()
{
    checkActive();
    ensureBrowse();
    // The new row goes before the current one; qMax turns a current index of -1 (no row) into 0.
    insertRowAt(qMax(0, m_current));
}

void TQuery::append()
{
    checkActive();
    ensureBrowse();
    // All rows are read first, so the new row lands after the real last row rather than after the
    // rows fetched so far.
    fetchAll();
    insertRowAt(int(m_rows.size()));
}

void TQuery::insertRowAt(int at)
{
    m_aborted = false;
    emit beforeInsert(this);
    if (m_aborted)
        return;
    // Kept so that cancel() can return to the row that was current before the insert.
    m_rowBeforeInsert = m_current;
    // The new row has one empty value per field; calculate then fills the calculated fields.
    m_editBuffer = Row(m_fields.size());
    calculate(m_editBuffer);
    // m_rowsChanging marks the span between rowAboutToBeInserted and rowInserted, while the row
    // list and the listeners' announced row count differ.
    m_rowsChanging = true;
    emit rowAboutToBeInserted(at);
    m_rows.insert(at, m_editBuffer);
    m_keyIndexValid = false;
    m_insertedAt = at;
    // A negative m_countCache means the count is unknown; a known count grows with the new row.
    if (m_countCache >= 0)
        ++m_countCache;
    m_current = at;
    m_bof = m_eof = false;
    emit rowInserted(at);
    m_rowsChanging = false;
    setState(State::Insert);
    emit afterInsert(this);
    notifyRecord();
}

void TQuery::setValue(const QString &fieldName, const QVariant &value)
{
    const int index = fieldIndexOrThrow(fieldName);
    // While m_calcRow points at a row being calculated, the value goes straight into that row with
    // no editing state and no signals.
    if (m_calcRow) {
        (*m_calcRow)[index] = value;
        return;
    }
    const TField *f = m_fields.at(index);
    if (f->isCalculated())
        throw SqlError(QStringLiteral("Das Feld '%1' wird berechnet.").arg(fieldName));
    edit();
    // edit() leaves the state unchanged when a beforeEdit handler aborted; the value is then
    // dropped without an error.
    if (!isEditing())
        return;
    m_editBuffer[index] = value;
    // Recalculated after every change so that calculated fields follow the new value at once.
    calculate(m_editBuffer);
    emit rowChanged(m_current);
    notifyRecord();
}

// Writes the edit buffer to the update table and reads the stored row back into the buffer. It
// throws SqlError on any refusal and never touches m_rows.
void TQuery::writeRow()
{
    const QString table = updateTable();
    if (!isPlainIdentifier(table))
        throw SqlError(QStringLiteral("Die Abfrage kann nicht bearbeitet werden: keine Tabelle."));
    const QString key = keyColumn();
    if (!isPlainIdentifier(key))
        throw SqlError(QStringLiteral("Die Abfrage kann nicht bearbeitet werden: ungültiger Schlüssel."));
    // Finish the read, so that no statement of this query is pending while the table changes.
    fetchAll();

    QStringList columns;
    QList<int> indexes;
    // Only stored columns of the update table are written: calculated fields, fields of other
    // tables, names that are not plain identifiers and the key field (index 0) are skipped.
    for (const TField *f : std::as_const(m_fields)) {
        if (f->isCalculated() || f->originTable().compare(table, Qt::CaseInsensitive) != 0
            || !isPlainIdentifier(f->originColumn()) || f->m_index == 0)
            continue;
        columns << f->originColumn();
        indexes << f->m_index;
    }

    const QSqlDatabase db = database();
    QVariant keyValue = m_editBuffer.value(0);
    QVariantMap params;
    // Parameter names follow the position in columns. For example, fields ID, NAME, ORT of the
    // table give columns NAME, ORT, bound as P0 and P1.
    for (int i = 0; i < indexes.size(); ++i)
        params.insert(QStringLiteral("P%1").arg(i), m_editBuffer.value(indexes.at(i)));   // dates bound as text
    if (m_state == State::Insert) {
        QStringList names, values;
        // A null key is left out so the database assigns one; the new key is then taken from
        // lastInsertId.
        if (!keyValue.isNull()) {
            names << quoted(key);
            values << QStringLiteral(":K");
            params.insert(QStringLiteral("K"), keyValue);
        }
        for (int i = 0; i < columns.size(); ++i) {
            names << quoted(columns.at(i));
            values << QStringLiteral(":P%1").arg(i);
        }
        // With nothing to write (a null key and no columns), "default values" still creates a row.
        const QString sql = names.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(quoted(table))
            : QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(table), names.join(QLatin1Char(',')),
                                                                    values.join(QLatin1Char(',')));
        SqlRows q = execOrThrow(db, sql, params);
        if (keyValue.isNull())
            keyValue = q.lastInsertId();
    } else {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << quoted(columns.at(i)) + QStringLiteral("=:P%1").arg(i);
        // The row is found by the key stored in m_rows. The key column is never in the set list,
        // so a key changed in the buffer is not written.
        params.insert(QStringLiteral("K"), m_rows.at(m_current).value(0));
        // With no writable column no update runs, and the check for a missing row is skipped as
        // well.
        if (!sets.isEmpty()) {
            SqlRows q = execOrThrow(db, QStringLiteral("update %1 set %2 where %3=:K")
                                              .arg(quoted(table), sets.join(QLatin1Char(',')), quoted(key)),
                                      params);
            if (q.numRowsAffected() == 0)
                throw SqlError(QStringLiteral("Die Zeile wurde nicht gefunden: sie wurde inzwischen gelöscht, vielleicht "
                                              "an einem anderen Arbeitsplatz. Die Änderung ist nicht gespeichert."));
        }
    }

    // Read the stored row back: the auto-number and defaults of the database come into the row.
    QStringList selected;
    for (const QString &c : std::as_const(columns))
        selected << quoted(c);
    // The key comes first, so column 0 of the read-back is the key and column i + 1 is columns[i].
    selected.prepend(quoted(key));
    const auto back = openCursor(db, QStringLiteral("select %1 from %2 where %3=:K")
                                         .arg(selected.join(QLatin1Char(',')), quoted(table), quoted(key)));
    back->bind(QStringLiteral("K"), keyValue);
    if (back->step()) {
        m_editBuffer[0] = back->value(0, m_fields.at(0)->kind());
        for (int i = 0; i < indexes.size(); ++i)
            m_editBuffer[indexes.at(i)] = back->value(i + 1, m_fields.at(indexes.at(i))->kind());
    } else {
        // When the row cannot be read back, the buffer keeps its values and only takes the key,
        // for example the id from lastInsertId.
        m_editBuffer[0] = keyValue;
    }
}

void TQuery::post()
{
    if (!isEditing())
        return;
    m_aborted = false;
    emit beforePost(this);
    if (m_aborted)
        return;
    writeRow();   // throws on refusal; the row stays in edit or insert state with its values
    // Calculated again because writeRow may have replaced values with what the database stored.
    calculate(m_editBuffer);
    m_rows[m_current] = m_editBuffer;
    m_keyIndexValid = false;
    // The inserted row is now stored, so a later cancel() no longer removes it.
    m_insertedAt = -1;
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost(this);
    notifyRecord();
}

void TQuery::cancel()
{
    if (!isEditing())
        return;
    // Cancelling an insert removes the unsaved row, with the same about-to and done signals as a
    // delete.
    if (m_state == State::Insert) {
        const int at = m_insertedAt;
        m_rowsChanging = true;
        emit rowAboutToBeRemoved(at);
        m_rows.removeAt(at);
        m_keyIndexValid = false;
        m_insertedAt = -1;
        if (m_countCache > 0)
            --m_countCache;
        // Current becomes the row that moved into the freed position, else the new last row, else
        // -1 when the list is empty.
        m_current = m_rows.isEmpty() ? -1 : qMin(at, int(m_rows.size()) - 1);
        // The previous row wins when it lay before the inserted one. For example, an append from
        // row 1 of 3 rows (at = 3) returns to row 1, while an insert at row 1 (at = 1) also ends
        // on row 1 because the old row moved back there.
        if (m_rowBeforeInsert >= 0 && m_rowBeforeInsert < at)
            m_current = m_rowBeforeInsert;
        m_editBuffer.clear();
        setState(State::Browse);
        emit rowRemoved(at);
        m_rowsChanging = false;
    } else {
        m_editBuffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
    }
    emit afterCancel(this);
    // afterScroll is held back while scrolling is suspended.
    if (!m_scrollSuspended)
        emit afterScroll(this);
    notifyRecord();
}

void TQuery::deleteCurrent()
{
    checkActive();
    // Deleting an unsaved insert only discards it, since nothing is in the database yet.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw SqlError(QStringLiteral("Die Abfrage enthält keine Zeilen."));
    // Pending edits are dropped before the delete and stay dropped even if beforeDelete aborts.
    if (m_state == State::Edit) {
        m_editBuffer.clear();
        setState(State::Browse);
    }
    m_aborted = false;
    emit beforeDelete(this);
    if (m_aborted)
        return;
    const QString table = updateTable();
    const QString key = keyColumn();
    if (!isPlainIdentifier(table) || !isPlainIdentifier(key))
        throw SqlError(QStringLiteral("Die Abfrage kann nicht bearbeitet werden: keine Tabelle."));
    fetchAll();
    // Deletes by the stored key of the current row; unlike the update, zero affected rows is not
    // treated as an error here.
    execOrThrow(database(), QStringLiteral("delete from %1 where %2=:K").arg(quoted(table), quoted(key)),
                {{QStringLiteral("K"), m_rows.at(m_current).value(0)}});
    const int at = m_current;
    m_rowsChanging = true;
    emit rowAboutToBeRemoved(at);
    m_rows.removeAt(at);
    m_keyIndexValid = false;
    // New current row chosen as on cancel: the next row, else the new last row, else -1, with
    // m_eof set once the list is empty.
    m_current = m_rows.isEmpty() ? -1 : qMin(at, int(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    emit rowRemoved(at);
    m_rowsChanging = false;
    emit afterDelete(this);
    if (!m_scrollSuspended)
        emit afterScroll(this);
    notifyRecord();
}

} // namespace wzx
