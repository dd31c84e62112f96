// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset/TDataSource.h"

namespace wzx {

// Forwards the attached query's signals to its observers and announces every change of query, so
// observers never connect to a query directly.
TDataSource::TDataSource(TQuery *dataSet, QObject *parent)
    : QObject(parent)
{
    setDataSet(dataSet);
}

void TDataSource::setDataSet(TQuery *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Only this source's own connections are dropped; other connections of the old query stay
    // intact.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_connections << connect(dataSet, &TQuery::recordChanged, this, &TDataSource::recordChanged)
                      << connect(dataSet, &TQuery::stateChanged, this, &TDataSource::stateChanged)
                      << connect(dataSet, &QObject::destroyed, this, [this] {
                             m_connections.clear();
                             emit dataSetChanged();
                             emit recordChanged();
                         });
    }
    // Also emitted when the new query is null, so observers show the empty state.
    emit dataSetChanged();
    emit stateChanged(state());
    emit recordChanged();
}

} // namespace wzx
