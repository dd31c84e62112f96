// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/data/ReportQuery.h"

#include <QRegularExpression>
#include <algorithm>

#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/SqlStatement.h"
#include "data/dataset/SqliteStatement.h"
#include "reports/engine/ReportError.h"

#include <QScopeGuard>
#include <QSqlDriver>

namespace wzx {

ReportQuery::ReportQuery(QString name, const QString &userName, QSqlDatabase db, QStringList sql)
    : reports::ReportDataset(userName)
    , m_name(std::move(name))
    , m_sql(std::move(sql))
    , m_db(std::move(db))
{}

// The dataset name doubles as the component name here, and statement reuse is on from the start.
ReportQuery::ReportQuery(const QString &userName, QSqlDatabase db, const QString &sql)
    : ReportQuery(userName, userName, std::move(db), QStringList{sql})
{
    m_reuseStatement = true;
}

void ReportQuery::setSql(const QStringList &lines)
{
    // Closing first drops the rows and any prepared statement of the old text, so the next open
    // prepares the new text.
    close();
    m_sql = lines;
}

void ReportQuery::setFilter(const QStringList &lines)
{
    close();
    m_filter = lines;
}

QString ReportQuery::text() const
{
    if (m_filter.isEmpty())
        return m_sql.join(QLatin1Char('\n'));
    SqlStatement statement;
    statement.setBase(m_sql);
    statement.setFilter(m_filter);
    return statement.text();
}

void ReportQuery::setReadOnlyFieldsUsed(const QStringList &alwaysRead)
{
    close();
    m_narrowable = true;
    m_alwaysRead = alwaysRead;
}

// Builds the narrowed select list from the template's names plus the upper-cased alwaysRead names,
// sorted and deduplicated, minus calculated fields. For example, fields {"FF_ID","DATUM"} with
// alwaysRead {"ff_id"} give "DATUM, FF_ID". If any name is not a plain identifier, or no name is
// left, the list stays empty and "*" is kept.
void ReportQuery::setFieldsUsed(const QSet<QString> &fields)
{
    if (!m_narrowable)
        return;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList names(fields.cbegin(), fields.cend());
    for (const QString &name : m_alwaysRead)
        names << name.toUpper();
    names.sort();
    names.removeDuplicates();
    // A calculated field is no column of the relation.
    for (const auto &calc : m_calcFields)
        names.removeAll(calc.first.toUpper());
    QString columns;
    if (!names.isEmpty() && std::all_of(names.cbegin(), names.cend(), [](const QString &n) { return plain.match(n).hasMatch(); }))
        columns = names.join(QStringLiteral(", "));
    // Only a changed list closes the query, so repeating the same field set keeps the rows and the
    // prepared statement.
    if (columns != m_columns) {
        close();
        m_columns = columns;
    }
}

QString ReportQuery::runText() const
{
    const QString all = text();
    // Narrowing applies only when the first base line is exactly "select *" (trimmed, any case). A
    // first line "select * from V" is left as it is.
    if (m_columns.isEmpty() || m_sql.isEmpty() || m_sql.first().trimmed().compare(QLatin1String("select *"), Qt::CaseInsensitive) != 0)
        return all;
    // The first '*' of the whole text is replaced. For example, lines {"select *","from V"} with
    // columns "A, B" run as "select A, B\nfrom V".
    const qsizetype star = all.indexOf(QLatin1Char('*'));
    return all.left(star) + m_columns + all.mid(star + 1);
}

void ReportQuery::addCalcField(const QString &field, CalcField calc)
{
    m_calcFields.append({field, std::move(calc)});
}

void ReportQuery::setFieldText(const QString &field, std::function<QVariant(const QVariant &)> text)
{
    m_fieldTexts.append({field, std::move(text)});
}

ReportQuery::~ReportQuery() = default;

void ReportQuery::doOpen()
{
    // Earlier rows, fields and the column map are dropped on every open, including opens that
    // reuse the prepared statement.
    clearRows();
    // A failed open (the before-open hook or the engine) keeps no statement.
    auto dropOnFailure = qScopeGuard([this] {
        if (!m_open)
            m_statement.reset();
    });
    QString sqlText = runText();
    const QStringList names = parseParameterNames(sqlText);
    // Parameters named in the text that the open master has as a field take the master's current
    // value, overwriting values set before. The hook that follows can still override them.
    if (const reports::ReportDataset *m = master(); m && m->isOpen()) {
        for (const QString &n : names) {
            if (m->hasField(n))
                m_params.insert(n, m->value(n));
        }
    }
    if (m_beforeOpen)
        m_beforeOpen(*this);

    try {
        // The statement is kept for the same connection only (the engine's own handle tells it).
        const QVariant engineHandle = m_db.isOpen() && m_db.driver() ? m_db.driver()->handle() : QVariant();
        // The driver handle's QVariant holds a pointer. Only its address is used, as the identity
        // of the connection the statement was prepared on.
        void *connection = engineHandle.isValid() ? *static_cast<void *const *>(engineHandle.constData()) : nullptr;
        if (!connection)
            throw SqlError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
        // The statement is prepared again when reuse is off, when none is kept, when the text
        // changed (e.g. after a new narrowed list) or when the connection changed. Otherwise reset
        // rewinds the kept one.
        if (!m_reuseStatement || !m_statement || m_statementText != sqlText || m_statementConnection != connection) {
            m_statement.reset();
            try {
                m_statement = openCursor(m_db, sqlText);
            } catch (const SqlError &) {
                // An unnarrowed text's error propagates. A narrowed one falls back to the full
                // text, and m_columns stays empty until setFieldsUsed gives a different list.
                if (m_columns.isEmpty())
                    throw;
                // The template names a field the relation lacks: read every column, as without narrowing.
                m_columns.clear();
                sqlText = text();
                m_statement = openCursor(m_db, sqlText);
            }
            m_statementText = sqlText;
            m_statementConnection = connection;
        } else {
            m_statement->reset();
        }
        SqlCursor &statement = *m_statement;
        statement.bindAll(m_params);
        const int columns = statement.columnCount();
        for (int i = 0; i < columns; ++i)
            m_fields.append(statement.columnName(i));
        // Rows are sized for the SQL columns plus the calculated fields, so the calculated values
        // can later be written in place. Those slots stay null until then.
        const qsizetype width = m_fields.size() + m_calcFields.size();
        while (statement.step()) {
            QVector<QVariant> row(width);
            for (int i = 0; i < columns; ++i)
                row[i] = statement.value(i, TField::Kind::Unknown);
            m_rows.append(std::move(row));
        }
        if (!m_reuseStatement)
            m_statement.reset();
    } catch (const SqlError &e) {
        // A SQL error also clears any rows already read and releases the statement.
        doClose();
        throw reports::ReportError(QStringLiteral("Datensatz %1 (%2): %3").arg(userName(), m_name, QString::fromUtf8(e.what())));
    }
    m_sqlFieldCount = int(m_fields.size());
    for (const auto &calc : m_calcFields)
        m_fields.append(calc.first);
    // Lookup ignores case, and duplicate names keep the first column. For example, two "ID"
    // columns from a join resolve to the earlier one.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields.at(i).toUpper();
        if (!m_columnByName.contains(key))
            m_columnByName.insert(key, i);   // the first of equal names
    }
    // Display forms apply only to SQL columns; names that are unknown or that name a calculated
    // field are skipped. Two forms given for one field are applied one after the other.
    for (const auto &ft : m_fieldTexts) {
        const int col = columnOf(ft.first);
        if (col < 0 || col >= m_sqlFieldCount)
            continue;
        for (auto &row : m_rows)
            row[col] = ft.second(row.at(col));
    }
    // Set before the calculated fields run, so the query already counts as active while they read
    // it.
    m_open = true;
    // Calculated fields see the row read (and the calculated fields before them).
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < m_calcFields.size(); ++c)
            m_rows[r][m_sqlFieldCount + c] = m_calcFields.at(c).second(*this, r);
    }
}

void ReportQuery::clearRows()
{
    m_open = false;
    m_rows.clear();
    m_fields.clear();
    m_columnByName.clear();
    m_sqlFieldCount = 0;
}

void ReportQuery::doClose()
{
    clearRows();
    m_statement.reset();
}

QVariant ReportQuery::readValue(int row, int column) const
{
    // Out-of-range positions, including column -1 from an unknown name, give a null QVariant.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

int ReportQuery::columnOf(const QString &field) const
{
    return m_columnByName.value(field.toUpper(), -1);
}

QVariant ReportQuery::value(int row, const QString &field) const { return readValue(row, columnOf(field)); }

bool ReportQuery::moveTo(int row)
{
    // Positions are clamped to -1 or to one past the end, and both count as eof. For example, with
    // 5 rows, next() from row 4 moves to 5 and returns false; on an empty query first() moves to 0
    // and returns false.
    const int bounded = row < 0 ? -1 : qMin(row, rowCount());
    setCurrentRow(bounded);
    return !eof();
}

} // namespace wzx
