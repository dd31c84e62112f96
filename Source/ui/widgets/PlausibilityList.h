// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The section "Plausibilität" of a window: what the audit says of the current truckload of a list
// (the calculation rule found, or that none was) and its findings, in the order found. Bound to a
// truckload list like the protocol views' tabs; read only while it is open.
#include <QWidget>

class QLabel;

namespace wzx {

class TCCDBGrid;
class TDataSource;
class TQuery;

class PlausibilityList : public QWidget
{
    Q_OBJECT
public:
    explicit PlausibilityList(QWidget *parent = nullptr);

    // The list whose current row (its column FF_ID) the section follows.
    void bindTo(TDataSource *truckloads);
    void openList();
    void closeList();

    TQuery *PRUEFBEFUND_Query() const { return m_query; }
    TCCDBGrid *PRUEFBEFUND_Grid() const { return m_grid; }
    QLabel *ruleLabel() const { return m_rule; }

private:
    void showRule();

    TQuery *m_query;
    TDataSource *m_ds;
    TCCDBGrid *m_grid;
    QLabel *m_rule;
};

} // namespace wzx
