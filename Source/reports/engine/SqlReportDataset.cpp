#include "reports/engine/SqlReportDataset.h"

#include "reports/engine/ReportError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace wzx::reports {

QStringList sqlParameterNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            while (i < sql.size() && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))
                   && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char(':')))) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            i = j - 1;
        }
    }
    return names;
}

SqlReportDataset::SqlReportDataset(const QString &userName, QSqlDatabase database, QString sql)
    : ReportDataset(userName), m_database(std::move(database))
{
    setSql(sql);
}

SqlReportDataset::~SqlReportDataset() = default;

void SqlReportDataset::setSql(const QString &sql)
{
    m_statement.reset();
    m_sql = sql;
    m_parameterNames = sqlParameterNames(sql);
}

void SqlReportDataset::setParameter(const QString &name, const QVariant &value)
{
    m_parameters.insert(name.toUpper(), value);
}

void SqlReportDataset::doOpen()
{
    m_rows.clear();
    m_active = false;
    if (m_beforeOpen)
        m_beforeOpen(*this);
    // A detail opens once per master row: the statement is prepared once and run again.
    if (!m_statement) {
        m_statement = std::make_unique<QSqlQuery>(m_database);
        m_statement->setForwardOnly(true);
        if (!m_statement->prepare(m_sql)) {
            const QString error = m_statement->lastError().text();
            m_statement.reset();
            throw ReportError(QStringLiteral("Datensatz %1: %2").arg(userName(), error));
        }
    }
    QSqlQuery &query = *m_statement;
    const ReportDataset *m = master();
    for (const QString &name : m_parameterNames) {
        QVariant value;
        if (m && m->hasField(name))
            value = m->value(name);
        else
            value = m_parameters.value(name.toUpper());
        query.bindValue(QLatin1Char(':') + name, value);
    }
    if (!query.exec())
        throw ReportError(QStringLiteral("Datensatz %1: %2").arg(userName(), query.lastError().text()));
    const QSqlRecord record = query.record();
    m_fields.clear();
    for (int i = 0; i < record.count(); ++i)
        m_fields << record.fieldName(i);
    const int columns = record.count();
    while (query.next()) {
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row[size_t(i)] = query.value(i);
        m_rows.push_back(std::move(row));
    }
    query.finish();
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
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_fields.size()))
        return QVariant();
    return m_rows[size_t(row)][size_t(column)];
}

} // namespace wzx::reports
