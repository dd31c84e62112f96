// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "audit/DeviationFigures.h"
#include "evaluation/EvaluationChartData.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
QT_END_NAMESPACE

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

    // What is drawn, and the word shown instead of charts (empty while charts are shown).
    const EvaluationChartData &chartData() const { return m_data; }
    // The plausibility audit's volume deviation per measuring station and per sawmill (all species).
    const audit::DeviationFigures &deviationFigures() const { return m_deviations; }
    QString emptyText() const;
    // The six charts: volume per class, count per class, volume per species, volume per day, the
    // volume deviation per measuring station and per sawmill; empty while nothing is drawn.
    QList<QChart *> charts() const;

    // The charts as one picture at the tab's size, and written to files (false when the file cannot
    // be written or nothing is drawn). The buttons call these after their file dialog.
    QImage chartsImage() const;
    bool writePng(const QString &path) const;
    bool writePdf(const QString &path) const;
    void copyToClipboard() const;

private:
    void drawCharts();
    void clearCharts();
    void saveAsPng();
    void saveAsPdf();
    QString headline() const;

    EvaluationChartData m_data;
    audit::DeviationFigures m_deviations;
    QString m_species;
    int m_truckloadCount = 0;
    QLabel *m_summary = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pngButton = nullptr;
    QToolButton *m_pdfButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_chartsPage = nullptr;
    QScrollArea *m_chartsScroll = nullptr;
    QList<QChartView *> m_views;
};

} // namespace wzx
