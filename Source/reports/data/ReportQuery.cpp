#include "reports/data/ReportQuery.h"

#include "reports/engine/ReportError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace wzx {

namespace {

// The text with every :NAME placeholder outside quoted literals turned into "?", and the names in
// order of appearance (a name may repeat). Binding by position keeps repeated names working.
QString positionalText(const QString &text, QStringList *names)
{
    QString out;
    out.reserve(text.size());
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(':') && i + 1 < text.size()
                   && (text.at(i + 1).isLetter() || text.at(i + 1) == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_')))
                ++end;
            names->append(text.mid(i + 1, end - i - 1));
            out += QLatin1Char('?');
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

ReportQuery::ReportQuery(QString name, const QString &userName, QSqlDatabase db, QStringList sql)
    : reports::ReportDataset(userName)
    , m_name(std::move(name))
    , m_sql(std::move(sql))
    , m_db(std::move(db))
{}

void ReportQuery::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
}

void ReportQuery::addCalcField(const QString &field, CalcField calc)
{
    m_calcFields.append({field, std::move(calc)});
}

void ReportQuery::setFieldText(const QString &field, std::function<QVariant(const QVariant &)> text)
{
    m_fieldTexts.append({field, std::move(text)});
}

void ReportQuery::doOpen()
{
    doClose();
    QStringList names;
    const QString sqlText = positionalText(text(), &names);
    if (const reports::ReportDataset *m = master(); m && m->isOpen()) {
        for (const QString &n : names) {
            if (m->hasField(n))
                m_params.insert(n, m->value(n));
        }
    }
    if (m_beforeOpen)
        m_beforeOpen(*this);

    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sqlText))
        throw reports::ReportError(QStringLiteral("Datensatz %1 (%2): %3").arg(userName(), m_name, query.lastError().text()));
    for (int i = 0; i < names.size(); ++i)
        query.bindValue(i, m_params.value(names.at(i)));
    if (!query.exec())
        throw reports::ReportError(QStringLiteral("Datensatz %1 (%2): %3").arg(userName(), m_name, query.lastError().text()));

    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields.append(record.fieldName(i));
    m_sqlFieldCount = int(m_fields.size());
    for (const auto &calc : m_calcFields)
        m_fields.append(calc.first);
    while (query.next()) {
        QVector<QVariant> row(m_fields.size());
        for (int i = 0; i < m_sqlFieldCount; ++i)
            row[i] = query.value(i);
        m_rows.append(std::move(row));
    }
    for (const auto &ft : m_fieldTexts) {
        const int col = columnOf(ft.first);
        if (col < 0 || col >= m_sqlFieldCount)
            continue;
        for (auto &row : m_rows)
            row[col] = ft.second(row.at(col));
    }
    m_open = true;
    // Calculated fields see the row read (and the calculated fields before them).
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < m_calcFields.size(); ++c)
            m_rows[r][m_sqlFieldCount + c] = m_calcFields.at(c).second(*this, r);
    }
}

void ReportQuery::doClose()
{
    m_open = false;
    m_rows.clear();
    m_fields.clear();
    m_sqlFieldCount = 0;
}

QVariant ReportQuery::readValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

int ReportQuery::columnOf(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ReportQuery::value(int row, const QString &field) const { return readValue(row, columnOf(field)); }

bool ReportQuery::moveTo(int row)
{
    const int bounded = row < 0 ? -1 : qMin(row, rowCount());
    setCurrentRow(bounded);
    return !eof();
}

} // namespace wzx
