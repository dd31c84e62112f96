// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include "reports/engine/ReportDataset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace wzx {

class SqlCursor;

// The one report dataset over SQL: a query that a printout (or any template, e.g. the command line's
// template-pdf) offers under its dataset name ("frxFPQUAL"). Its text is kept as lines in two parts:
// the base, and filter lines placed before the base's own ORDER BY (how a printout restricts a list to
// chosen truckloads without touching the list's text). Named parameters are bound through the dataset
// layer's one binder: from the master's current row when the master has a column of that name, else the
// value set here, else null. Opening reads all rows into memory, which is what a report walks through
// anyway (groups look ahead, aggregates, page breaks); the report engine moves the current row, and the
// value provider reads the row being printed.
class ReportQuery : public reports::ReportDataset
{
public:
    using BeforeOpen = std::function<void(ReportQuery &)>;
    // A calculated field: computed from the row (by column name) when the row is read.
    using CalcField = std::function<QVariant(const ReportQuery &query, int row)>;

    // name: the component name ("PFPQUAL_Query"); userName: the dataset name ("frxFPQUAL").
    ReportQuery(QString name, const QString &userName, QSqlDatabase db, QStringList sql = {});
    // A dataset over one SQL text, named by its dataset name alone; the statement is prepared once and
    // run again at every open until the query is closed.
    ReportQuery(const QString &userName, QSqlDatabase db, const QString &sql);
    ~ReportQuery() override;

    const QString &name() const { return m_name; }

    // The base text, line by line; changing it closes the query.
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    // Filter lines ("and FF_ID in (1,2)"), placed after the base's head and before its own ORDER BY;
    // changing them closes the query.
    const QStringList &filter() const { return m_filter; }
    void setFilter(const QStringList &lines);
    // The text that runs: the base with the filter lines.
    QString text() const;

    // Parameter values; a null QVariant binds SQL null. Values are always bound, never spliced.
    void setParam(const QString &name, const QVariant &value) { m_params.insert(name, value); }
    QVariant param(const QString &name) const { return m_params.value(name); }
    const QVariantMap &params() const { return m_params; }
    void setParams(const QVariantMap &params) { m_params = params; }
    void setParameter(const QString &name, const QVariant &value) { setParam(name, value); }

    // Runs right before every open, after the master row has been bound to the parameters.
    void setBeforeOpen(BeforeOpen handler) { m_beforeOpen = std::move(handler); }
    void addCalcField(const QString &field, CalcField calc);
    // A display form of a database column, applied to every value as it is read.
    void setFieldText(const QString &field, std::function<QVariant(const QVariant &)> text);

    // Keeps the prepared statement from one open to the next while the text stays the same: a detail
    // that the report opens again for every master row is then parsed once per printout, not once per
    // row. The statement is given up when the query is closed (the printout's owner closes its details
    // afterwards), so none outlives the printout and the connection can be closed.
    void setReuseStatement(bool reuse) { m_reuseStatement = reuse; }

    // A base that begins "select *" over a relation whose columns cost work each (a view of one
    // sub-select per column) reads only the fields the report's template names, plus alwaysRead (what
    // the calculated fields need). A name that is not a plain identifier keeps "*"; should the narrowed
    // statement fail (a name the relation lacks), the query runs with "*" as before.
    void setReadOnlyFieldsUsed(const QStringList &alwaysRead);
    void setFieldsUsed(const QSet<QString> &fields) override;

    bool isEmpty() const { return rowCount() == 0; }
    // Navigation over the rows read (the report engine moves the same current row).
    bool first() { return moveTo(0); }
    bool next() { return moveTo(currentRow() + 1); }
    bool last() { return moveTo(rowCount() - 1); }
    bool eof() const { return currentRow() < 0 || currentRow() >= rowCount(); }

    using reports::ReportDataset::value;
    // A field of any row read; also usable by calculated fields while the query opens.
    QVariant value(int row, const QString &field) const;

protected:
    void doOpen() override;
    void doClose() override;
    bool isActive() const override { return m_open; }
    int countRows() const override { return int(m_rows.size()); }
    QStringList readFieldNames() const override { return m_fields; }
    QVariant readValue(int row, int column) const override;

private:
    bool moveTo(int row);
    void clearRows();
    int columnOf(const QString &field) const;

    QString m_name;
    QStringList m_sql;
    QStringList m_filter;
    QSqlDatabase m_db;
    QVariantMap m_params;
    BeforeOpen m_beforeOpen;
    QVector<QPair<QString, CalcField>> m_calcFields;
    QVector<QPair<QString, std::function<QVariant(const QVariant &)>>> m_fieldTexts;

    bool m_narrowable = false;
    QStringList m_alwaysRead;
    QString m_columns;                               // the narrowed select list, empty: "*"
    QString runText() const;                         // text() with the narrowed select list

    bool m_reuseStatement = false;
    std::unique_ptr<SqlCursor> m_statement;   // kept between opens when m_reuseStatement
    QString m_statementText;
    void *m_statementConnection = nullptr;           // the sqlite3 handle it was prepared on

    bool m_open = false;
    QStringList m_fields;
    QHash<QString, int> m_columnByName;              // upper-case field name -> column
    int m_sqlFieldCount = 0;
    QVector<QVector<QVariant>> m_rows;
};

// A printout query under its component name ("PFPQUAL_Query") and dataset name ("frxFPQUAL").
inline std::unique_ptr<ReportQuery> makeReportQuery(const char *name, const char *userName,
                                                    const QSqlDatabase &db, const QStringList &sql)
{
    return std::make_unique<ReportQuery>(QLatin1String(name), QLatin1String(userName), db, sql);
}

} // namespace wzx
