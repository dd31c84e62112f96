// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/SqlReportDataset.h"

#include "data/SqlRun.h"
#include "data/dataset/SqlParameters.h"
#include "data/dataset/SqliteStatement.h"
#include "reports/engine/ReportError.h"

namespace wzx::reports {

SqlReportDataset::SqlReportDataset(const QString &userName, QSqlDatabase database, QString sql)
    : ReportDataset(userName), m_database(std::move(database))
{
    setSql(sql);
}

SqlReportDataset::~SqlReportDataset() = default;

void SqlReportDataset::setSql(const QString &sql)
{
    // Dropping the prepared statement makes the next open prepare the new text instead of running
    // the old one.
    m_statement.reset();
    m_sql = sql;
    // The names are kept as written. The master is asked with that spelling, while m_parameters is
    // searched upper case.
    m_parameterNames = parseParameterNames(sql);
}

void SqlReportDataset::setParameter(const QString &name, const QVariant &value)
{
    // Keys are stored upper case so that setParameter("ff_id") and ":FF_ID" in the text meet;
    // parameter() and doOpen look up the same way.
    m_parameters.insert(name.toUpper(), value);
}

void SqlReportDataset::doOpen()
{
    // Rows and the active flag are cleared first, so an open that throws leaves an empty, inactive
    // dataset rather than the previous master row's rows.
    m_rows.clear();
    m_active = false;
    // The hook runs before binding, so values it passes to setParameter are used in this very run.
    if (m_beforeOpen)
        m_beforeOpen(*this);
    // A detail opens once per master row: the statement is prepared once and run again.
    try {
        if (!m_statement)
            m_statement = std::make_unique<SqliteStatement>(m_database, m_sql);
        SqliteStatement &statement = *m_statement;
        // Reset before binding so a statement kept from an earlier open starts a fresh run.
        statement.reset();
        const ReportDataset *m = master();
        QVariantMap values;
        for (const QString &name : std::as_const(m_parameterNames)) {
            // A master column of the same name wins over setParameter. A name found in neither
            // binds an invalid QVariant, as m_parameters.value returns a default one.
            if (m && m->hasField(name))
                values.insert(name, m->value(name));
            else
                values.insert(name, m_parameters.value(name.toUpper()));
        }
        statement.bindAll(values);
        const int columns = statement.columnCount();
        // Field names are read again on every open, since setSql may have changed the columns.
        m_fields.clear();
        for (int i = 0; i < columns; ++i)
            m_fields << statement.columnName(i);
        while (statement.step()) {
            std::vector<QVariant> row(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row[size_t(i)] = statement.value(i, TField::Kind::Unknown);
            m_rows.push_back(std::move(row));
        }
        // All rows are already copied, so the statement is reset and holds no running query
        // between opens.
        statement.reset();
    } catch (const SqlError &e) {
        // The statement is discarded so the next open prepares it again. m_active stays false
        // because it was cleared before the try.
        m_statement.reset();
        m_rows.clear();
        throw ReportError(QStringLiteral("Datensatz %1: %2").arg(userName(), QString::fromUtf8(e.what())));
    }
    m_active = true;
}

void SqlReportDataset::doClose()
{
    m_rows.clear();
    m_active = false;
    m_statement.reset();
}

QVariant SqlReportDataset::readValue(int row, int column) const
{
    // Any out-of-range index, such as row 0 of an empty result, yields an invalid QVariant instead
    // of failing.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_fields.size()))
        return QVariant();
    return m_rows[size_t(row)][size_t(column)];
}

} // namespace wzx::reports
