// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/ReportDataset.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <vector>

namespace wzx {
class SqliteStatement;
}

namespace wzx::reports {

// A report dataset over an SQL text with named parameters (":FF_ID"), run through the dataset layer's
// one parser and binder (data/dataset/SqliteStatement). On every open it binds each
// parameter: from the master's current row when the master has a column of that name, else from
// setParameter, else null. The rows are read at once (reports read them several times: groups
// look ahead, aggregates, page breaks), so the query is finished when open() returns.
class SqlReportDataset : public ReportDataset
{
public:
    SqlReportDataset(const QString &userName, QSqlDatabase database, QString sql);
    ~SqlReportDataset() override;

    const QString &sql() const { return m_sql; }
    void setSql(const QString &sql);
    void setParameter(const QString &name, const QVariant &value);
    QVariant parameter(const QString &name) const { return m_parameters.value(name.toUpper()); }
    // The parameter names of the text, in order of first use, as written.
    const QStringList &parameterNames() const { return m_parameterNames; }
    // Called right before every run, for parameters computed from the master row.
    void setBeforeOpen(std::function<void(SqlReportDataset &)> hook) { m_beforeOpen = std::move(hook); }

protected:
    void doOpen() override;
    void doClose() override;
    bool isActive() const override { return m_active; }
    int countRows() const override { return int(m_rows.size()); }
    QStringList readFieldNames() const override { return m_fields; }
    QVariant readValue(int row, int column) const override;

private:
    QSqlDatabase m_database;
    QString m_sql;
    QStringList m_parameterNames;
    QHash<QString, QVariant> m_parameters;
    std::function<void(SqlReportDataset &)> m_beforeOpen;
    std::unique_ptr<SqliteStatement> m_statement;   // prepared once, run at every open; freed by close
    bool m_active = false;
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace wzx::reports
