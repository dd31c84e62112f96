// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/TQuery.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace wzx {

// An item model over a query for views: one row per row read so far (more are read through
// canFetchMore/fetchMore as a view scrolls), columns either the given field names or every visible
// field in query order. Display text follows the fields (formats, …GetText handlers); EditRole gives
// the raw value. Follows the query's opening, closing, reading and editing; row insertions and
// removals are announced before the query makes them. The model opens no dialog: a failure to read
// more rows comes as errorOccurred.
class TQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TQueryModel(QObject *parent = nullptr);

    void setQuery(TQuery *query);
    TQuery *query() const { return m_query; }
    // Explicit columns by field name (a name the query lacks gives empty cells); an empty list
    // returns to one column per visible field.
    void setColumnFields(const QStringList &fieldNames);
    QStringList columnFields() const { return m_columns; }
    bool hasExplicitColumns() const { return m_explicit; }
    // The query's field of a column, or null.
    TField *fieldOfColumn(int column) const;
    void setHeaderCaption(int column, const QString &caption);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // Reading more rows failed (the view asked for them); the owner shows the message.
    void errorOccurred(const QString &message);

private:
    void reset();
    void autoColumns();

    QPointer<TQuery> m_query;
    QList<QMetaObject::Connection> m_connections;
    QStringList m_columns;
    QHash<int, QString> m_captions;
    bool m_explicit = false;
    int m_rows = 0;
    bool m_announcing = false;
};

} // namespace wzx
