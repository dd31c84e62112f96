// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/dataset/TQuery.h"

#include <QObject>
#include <QPointer>

namespace wzx {

// Connects a query to what shows it: grids, data-bound edits and detail queries. The query can be
// exchanged or detached (null) while the observers stay connected to the data source.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(TQuery *dataSet = nullptr, QObject *parent = nullptr);

    TQuery *dataSet() const { return m_dataSet; }
    void setDataSet(TQuery *dataSet);
    TQuery::State state() const { return m_dataSet ? m_dataSet->state() : TQuery::State::Inactive; }

signals:
    void dataSetChanged();                    // another query (or none) is attached
    void recordChanged();                     // current row moved, its values changed, re-opened
    void stateChanged(wzx::TQuery::State state);

private:
    QPointer<TQuery> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace wzx
