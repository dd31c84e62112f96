// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "evaluation/EvaluationChartData.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace wzx {

// The four charts of the evaluation view's tab "Grafik", each a new QChart (German titles, axes and
// numbers) over figures that are not empty.

enum class ClassMeasure { Volume, Count };

// Volume (fm) or count per diameter class, one stacked bar set per quality.
QChart *createClassChart(const EvaluationChartData &data, ClassMeasure measure);
// Summe_fm per species.
QChart *createSpeciesChart(const EvaluationChartData &data);
// Summe_fm per day (or week, month, year) of the period.
QChart *createPeriodChart(const EvaluationChartData &data);

// A number with decimal comma and thousands dots, as the charts show it.
QString chartNumber(double value, int decimals);

} // namespace wzx
