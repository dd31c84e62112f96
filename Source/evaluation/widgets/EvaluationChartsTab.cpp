// SPDX-License-Identifier: GPL-3.0-or-later
#include "evaluation/widgets/EvaluationChartsTab.h"

namespace wzx {

EvaluationChartsTab::EvaluationChartsTab(QWidget *parent)
    : QWidget(parent)
{
}

EvaluationChartsTab::~EvaluationChartsTab() = default;

void EvaluationChartsTab::showTruckloads(const QList<qint64> &, const QString &, const QDate &, const QDate &)
{
}

} // namespace wzx
