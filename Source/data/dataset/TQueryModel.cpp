// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/TQueryModel.h"

#include "data/SqlRun.h"

namespace wzx {

TQueryModel::TQueryModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void TQueryModel::setQuery(TQuery *query)
{
    // Drops every connection to the old query before connecting the new one, then resets, so rows
    // and columns always come from the new query, or are empty for null.
    if (m_query == query)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_query = query;
    if (query) {
        m_connections << connect(query, &TQuery::resultReset, this, &TQueryModel::reset)
                      << connect(query, &TQuery::rowsAppended, this, [this](int, int last) {
                             // Appends that are already counted (last below m_rows) are ignored.
                             // Otherwise rows m_rows through last are announced; for example,
                             // m_rows 50 and last 99 announce 50 new rows.
                             if (last < m_rows)
                                 return;
                             // m_announcing stays set between the begin and end calls, so
                             // canFetchMore answers no while views react.
                             m_announcing = true;
                             beginInsertRows({}, m_rows, last);
                             m_rows = last + 1;
                             endInsertRows();
                             m_announcing = false;
                         })
                      // Row changes are announced before the query makes them, as views require.
                      << connect(query, &TQuery::rowAboutToBeInserted, this,
                                 [this](int row) {
                                     // The insert is opened here and closed in the rowInserted
                                     // handler. The query emits this pair around its own change,
                                     // so m_rows grows only after the change has happened.
                                     m_announcing = true;
                                     beginInsertRows({}, row, row);
                                 })
                      << connect(query, &TQuery::rowInserted, this, [this](int) {
                             ++m_rows;
                             endInsertRows();
                             m_announcing = false;
                         })
                      << connect(query, &TQuery::rowAboutToBeRemoved, this,
                                 [this](int row) {
                                     // Opened here and closed in the rowRemoved handler, mirroring
                                     // the insert pair.
                                     m_announcing = true;
                                     beginRemoveRows({}, row, row);
                                 })
                      << connect(query, &TQuery::rowRemoved, this, [this](int) {
                             --m_rows;
                             endRemoveRows();
                             m_announcing = false;
                         })
                      << connect(query, &TQuery::rowChanged, this, [this](int row) {
                             // Changes to rows the model has not announced yet are ignored.
                             if (row >= 0 && row < m_rows)
                                 emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                         })
                      << connect(query, &TQuery::errorOccurred, this, &TQueryModel::errorOccurred)
                      << connect(query, &QObject::destroyed, this, [this] { reset(); });
    }
    reset();
}

void TQueryModel::autoColumns()
{
    // Explicit columns stay as they were set; otherwise there is one column per visible field, in
    // field order.
    if (m_explicit)
        return;
    m_columns.clear();
    if (m_query)
        for (const TField *f : m_query->fields())
            if (f->visible())
                m_columns << f->fieldName();
}

void TQueryModel::reset()
{
    m_announcing = true;
    beginResetModel();
    // Only rows read so far are counted; the rest arrive through fetchMore.
    m_rows = m_query ? m_query->fetchedCount() : 0;
    autoColumns();
    endResetModel();
    m_announcing = false;
}

void TQueryModel::setColumnFields(const QStringList &fieldNames)
{
    m_announcing = true;
    beginResetModel();
    // An empty list turns explicit mode off, so autoColumns refills m_columns from the fields.
    // Captions are cleared because they are keyed by column position.
    m_explicit = !fieldNames.isEmpty();
    m_columns = fieldNames;
    m_captions.clear();
    autoColumns();
    endResetModel();
    m_announcing = false;
}

void TQueryModel::setHeaderCaption(int column, const QString &caption)
{
    // Captions override the field label for that column number until setColumnFields clears them.
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

TField *TQueryModel::fieldOfColumn(int column) const
{
    if (!m_query || column < 0 || column >= m_columns.size())
        return nullptr;
    // Looked up by name on each call, so a name the query lacks gives null and therefore empty
    // cells.
    return m_query->findField(m_columns.at(column));
}

int TQueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int TQueryModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TQueryModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond m_rows have not been announced to views, even if the query has already read
    // them.
    if (!index.isValid() || !m_query || index.row() >= m_rows)
        return QVariant();
    const TField *f = fieldOfColumn(index.column());
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Uses the field's own index, not the column number, because the columns may be a
        // reordered subset of the fields.
        return m_query->displayTextAt(index.row(), f->index());
    case Qt::EditRole:
        return m_query->valueAt(index.row(), f->index());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return QVariant();
    }
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QVariant();
    if (m_captions.contains(section))
        return m_captions.value(section);
    const TField *f = fieldOfColumn(section);
    return f ? f->displayLabel() : m_columns.at(section);
}

bool TQueryModel::canFetchMore(const QModelIndex &parent) const
{
    // Not while a change is being announced: a view (or checker) that asks for more rows from
    // inside that notification would start a second change within the first.
    return !m_announcing && !parent.isValid() && m_query && m_query->isActive() && !m_query->allFetched();
}

void TQueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Failures must not leave through the view's call, so they are turned into errorOccurred.
    try {
        m_query->fetchMore();
    } catch (const std::exception &e) {
        emit errorOccurred(QString::fromUtf8(e.what()));
    }
}

} // namespace wzx
