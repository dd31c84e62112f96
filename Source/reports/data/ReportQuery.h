#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace wzx {

// A query that a printout offers to a template: an SQL text kept as lines (so that the printouts can
// replace single lines and give the text back), named parameters, and optionally a master query
// whose current row supplies every parameter named like one of its columns. Opening reads all rows
// into memory, which is what a report walks through anyway; the current row is the one being printed.
class ReportQuery
{
public:
    using BeforeOpen = std::function<void(ReportQuery &)>;
    // A calculated field: computed from the row (by column name) when the row is read.
    using CalcField = std::function<QVariant(const ReportQuery &query, int row)>;

    ReportQuery(QString name, QSqlDatabase db, QStringList sql = {});

    const QString &name() const { return m_name; }

    // The text, line by line; changing it closes the query.
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    QString text() const { return m_sql.join(QLatin1Char('\n')); }

    // Parameter values; a null QVariant binds SQL null. Values are always bound, never spliced.
    void setParam(const QString &name, const QVariant &value) { m_params.insert(name, value); }
    QVariant param(const QString &name) const { return m_params.value(name); }
    const QVariantMap &params() const { return m_params; }
    void setParams(const QVariantMap &params) { m_params = params; }

    // Master binding: on open, parameters named like a column of the master take the master's
    // current value. A null master unbinds.
    void setMaster(const ReportQuery *master) { m_master = master; }
    const ReportQuery *master() const { return m_master; }

    void setBeforeOpen(BeforeOpen handler) { m_beforeOpen = std::move(handler); }
    void addCalcField(const QString &field, CalcField calc);
    // A display form of a database column, applied to every value as it is read.
    void setFieldText(const QString &field, std::function<QVariant(const QVariant &)> text);

    // Runs the text with the master's current row and the parameters (closing first when open), so
    // a detail follows its master by opening again; throws SqlError when the database rejects it.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    // Result: columns in select order followed by the calculated fields.
    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &field) const;   // case-insensitive, as the database names are; -1 if none
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Navigation over the rows read.
    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool next() { return setCurrentRow(m_current + 1); }
    bool last() { return setCurrentRow(rowCount() - 1); }
    bool eof() const { return m_current < 0 || m_current >= rowCount(); }

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    QVariant value(const QString &field) const { return value(m_current, field); }   // current row
    QVariant valueAt(int column) const { return value(m_current, column); }         // current row

private:
    QString m_name;
    QStringList m_sql;
    QSqlDatabase m_db;
    QVariantMap m_params;
    const ReportQuery *m_master = nullptr;
    BeforeOpen m_beforeOpen;
    QVector<QPair<QString, CalcField>> m_calcFields;
    QVector<QPair<QString, std::function<QVariant(const QVariant &)>>> m_fieldTexts;

    bool m_open = false;
    QStringList m_fields;
    int m_sqlFieldCount = 0;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
};

} // namespace wzx
