// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QLabel;
class QWidget;

namespace wzx {

class TQuery;

// The label/value pairs of a sum row inside a group box (" Summe " of the quality tab, the summed
// protocol of the evaluation): each column's name, its value beside it in blue bold, right-aligned,
// five pairs per column of pairs. The pairs are children of the box; the panel only lays them out and
// fills them from the current row of a query.
class SumLabelPanel
{
public:
    // widestValue: the widest value text the panel must show in full ("000,00").
    SumLabelPanel(QWidget *box, QString widestValue);
    ~SumLabelPanel();
    SumLabelPanel(const SumLabelPanel &) = delete;
    SumLabelPanel &operator=(const SumLabelPanel &) = delete;

    // Replaces the pairs by one pair per column, empty until filled.
    void build(const QStringList &columns);
    void clear();
    // Each value from the query's current row, as the field displays it; empty when the query is
    // closed, has no row or lacks the column.
    void fill(const TQuery *query);

    QStringList names() const;
    QString value(const QString &column) const;

private:
    QWidget *m_box;
    QString m_widestValue;
    QList<std::pair<QString, QLabel *>> m_values;
};

} // namespace wzx
