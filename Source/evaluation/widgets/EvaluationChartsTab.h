// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

namespace wzx {

// The evaluation view's tab "Grafik": charts of the marked truckloads (or the current one) on the
// shared connection. The evaluation view calls showTruckloads whenever the marks, the current row,
// the species choice or the filter change while the tab is visible.
class EvaluationChartsTab : public QWidget
{
    Q_OBJECT
public:
    explicit EvaluationChartsTab(QWidget *parent = nullptr);
    ~EvaluationChartsTab() override;

    // truckloadIds: FF_ID of the truckloads to draw (empty: nothing to draw, with a word why);
    // species: one species code, or empty / "Alle" for every species; from, to: the filter's
    // period, the axis of the chart per day.
    void showTruckloads(const QList<qint64> &truckloadIds, const QString &species, const QDate &from,
                        const QDate &to);
};

} // namespace wzx
