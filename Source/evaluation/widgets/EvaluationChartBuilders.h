// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "audit/DeviationFigures.h"
#include "evaluation/EvaluationChartData.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace wzx {

// The charts of the evaluation view's tab "Grafik", each a new QChart (German titles, axes and
// numbers) over figures that are not empty.

enum class ClassMeasure { Volume, Count };

// Volume (fm) or count per diameter class, one stacked bar set per quality.
QChart *createClassChart(const EvaluationChartData &data, ClassMeasure measure);
// Summe_fm per species.
QChart *createSpeciesChart(const EvaluationChartData &data);
// Summe_fm per day (or week, month, year) of the period.
QChart *createPeriodChart(const EvaluationChartData &data);

// The plausibility audit's volume deviation in per cent per station or sawmill (horizontal bars,
// stated above the recomputed volume red, below it blue), with the figure and fm in each label.
QChart *createDeviationChart(const QString &title, const QString &axisTitle,
                             const QList<audit::DeviationFigure> &figures);

// A number with decimal comma and thousands dots, as the charts show it.
QString chartNumber(double value, int decimals);

} // namespace wzx
