// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SqlRun.h"

#include "data/dataset/SqlCursor.h"

#include <QSqlField>

namespace wzx {

SqlRows::SqlRows(std::unique_ptr<SqlCursor> statement)
    : m_statement(std::move(statement))
{
    // The statement runs now, as the caller expects of "exec": the first row (if any) waits for
    // the first next().
    m_firstRowPending = m_statement->step();
    // The count of changed rows is taken after the first step, when an insert, update or delete
    // has already done its work.
    m_changes = m_statement->changes();
    // A statement without rows (every write, an empty select) is reset at once, so it holds
    // nothing once the constructor returns.
    if (!m_firstRowPending)
        finish();
}

void SqlRows::finish()
{
    // The read is over: the statement is reset, so that it holds no lock on the database, and
    // kept for its column names.
    m_done = true;
    m_onRow = false;
    m_statement->reset();
}

SqlRows::SqlRows(SqlRows &&) noexcept = default;
SqlRows &SqlRows::operator=(SqlRows &&) noexcept = default;
SqlRows::~SqlRows() = default;

bool SqlRows::next()
{
    // The row the constructor already stepped onto is handed out without a second step; only the
    // calls after it step.
    if (m_firstRowPending) {
        m_firstRowPending = false;
        m_onRow = true;
        return true;
    }
    // After the last row, or in a moved-from object whose statement is gone, next keeps returning
    // false.
    if (m_done || !m_statement)
        return false;
    m_onRow = m_statement->step();
    if (!m_onRow)
        finish();
    return m_onRow;
}

QVariant SqlRows::lastInsertId() const
{
    return m_statement ? QVariant(m_statement->lastInsertRowId()) : QVariant();
}

QVariant SqlRows::value(int column) const
{
    // Outside a row (before the first next, after the last) or for a column out of range the value
    // is invalid. This also covers the -1 that indexOf gives for an unknown name.
    if (!m_onRow || !m_statement || column < 0 || column >= m_statement->columnCount())
        return QVariant();
    // With the kind Unknown the value comes back in the type the database stored.
    return m_statement->value(column, TField::Kind::Unknown);
}

QVariant SqlRows::value(const QString &columnName) const { return value(indexOf(columnName)); }

int SqlRows::indexOf(const QString &columnName) const
{
    if (!m_statement)
        return -1;
    // Names are compared without case, and the first of two equal names wins.
    for (int c = 0; c < m_statement->columnCount(); ++c)
        if (m_statement->columnName(c).compare(columnName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QSqlRecord SqlRows::record() const
{
    QSqlRecord record;
    // Only names go in, so the record is the same with or without rows.
    for (const QString &name : columnNames())
        record.append(QSqlField(name));
    return record;
}

QStringList SqlRows::columnNames() const
{
    QStringList names;
    if (m_statement)
        for (int c = 0; c < m_statement->columnCount(); ++c)
            names << m_statement->columnName(c);
    return names;
}

SqlRows execOrThrow(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    auto statement = openCursor(db, sql);
    statement->bindAll(params);
    return SqlRows(std::move(statement));
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    SqlRows rows = execOrThrow(db, sql, params);
    // Only the first row is read; a select without rows gives an invalid QVariant.
    return rows.next() ? rows.value(0) : QVariant();
}

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    // Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace wzx
