// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of the tab "Grafik": German titles and axis titles, numbers with decimal comma, a fixed
// palette so a quality keeps its colour in both class charts.
#include "evaluation/widgets/EvaluationChartBuilders.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLocale>
#include <QStackedBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

namespace wzx {

namespace {

// Built once on first call and shared by every chart and by chartNumber, so the tips, titles and
// axis labels all use the same decimal comma.
const QLocale &germanLocale()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// Distinct on screen and on paper, and for the common forms of colour blindness as far as eight go.
const QList<QColor> kQualityColours = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                       QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                       QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
// The set of the no-quality marker is always this grey, whatever its place among the qualities;
// every other quality takes the palette colour of its position.
const QColor kNoQualityColour(0x9e, 0x9e, 0x9e);
const QColor kSpeciesColour(0x8c, 0x56, 0x4b);
const QColor kPeriodColour(0x00, 0x79, 0x6b);
const QColor kOverColour(0xc6, 0x28, 0x28);    // stated above the recomputed volume
const QColor kUnderColour(0x15, 0x65, 0xc0);   // stated below it
// Labels on the time axis at most, so each fits across half the tab: "02.03." six times,
// "KW 10/2026" five times.
qsizetype periodLabels(PeriodStep step) { return step == PeriodStep::Week ? 5 : 6; }

// Every chart starts here: a bold 10-point title, no animation, so a redrawn chart shows its final
// bars at once, numbers localised with the German locale, square corners, narrow margins and the
// legend below. The chart has no parent, so the caller owns it.
QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    font.setPointSizeF(10);
    chart->setTitleFont(font);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocalizeNumbers(true);
    chart->setLocale(germanLocale());
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// A default font with only its size set: 8.5 points for axis titles, 8 for axis labels and
// legends.
QFont axisFont(qreal pointSize)
{
    QFont font;
    font.setPointSizeF(pointSize);
    return font;
}

// The printf-style format gives whole numbers for counts and one decimal otherwise; because
// newChart localises numbers, 2.5 appears as "2,5" once the axis belongs to such a chart.
QValueAxis *valueAxis(const QString &title, bool wholeNumbers)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(axisFont(8.5));
    axis->setLabelsFont(axisFont(8));
    axis->setLabelFormat(wholeNumbers ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    return axis;
}

// A value axis from 0 to a little above the largest value, with round steps.
void fitValueAxis(QValueAxis *axis, double largest, bool wholeNumbers)
{
    // A margin of 8 % keeps the highest bar off the top; an empty or all-zero chart still gets a
    // range of 0 to 1. For counts the top is at least 4, so three logs give 3.24, raised to 4,
    // rather than an axis that ends just above them.
    double top = largest > 0 ? largest * 1.08 : 1.0;
    if (wholeNumbers)
        top = std::max(top, 4.0);
    axis->setRange(0, top);
    axis->applyNiceNumbers();
    // The lower end is pinned back to 0 in case the rounding moved it, so every bar starts at
    // zero.
    axis->setMin(0);
    // For small counts there is one tick per whole number, so a top of 6 gets 7 ticks at 0 to 6
    // and the "%.0f" labels do not repeat.
    if (wholeNumbers && axis->max() <= 10)
        axis->setTickCount(int(axis->max()) + 1);
}

// The kNoQuality marker has its own wording; any other code is prefixed with "Qualität ".
QString qualityLabel(const QString &quality)
{
    return quality == kNoQuality ? QStringLiteral("ohne Qualität") : QStringLiteral("Qualität ") + quality;
}

// The figure of a bar under the mouse, as a tool tip.
void showBarTips(QAbstractBarSeries *series, const QStringList &categories, const QString &unit, int decimals)
{
    // The connection lives as long as the series. The set's label comes first only where it names
    // something, such as a quality; a set named "Volumen…" is the only set of its chart and adds
    // nothing. An index outside categories gives an empty name.
    QObject::connect(series, &QAbstractBarSeries::hovered, series,
                     [categories, unit, decimals](bool status, int index, QBarSet *set) {
                         if (!status) {
                             QToolTip::hideText();
                             return;
                         }
                         QString text = categories.value(index) + QStringLiteral(": ")
                                        + chartNumber(set->at(index), decimals) + QLatin1Char(' ') + unit;
                         if (!set->label().isEmpty() && !set->label().startsWith(QLatin1String("Volumen")))
                             text = set->label() + QStringLiteral(", ") + text;
                         QToolTip::showText(QCursor::pos(), text);
                     });
}

// The coarser steps name, in their axis title, the limit kMaxPeriodBuckets that the period went
// beyond; the same number stands for days, weeks and months alike.
QString stepAxisTitle(PeriodStep step)
{
    const QString limit = QString::number(kMaxPeriodBuckets);
    switch (step) {
    case PeriodStep::Day:
        return QStringLiteral("Tag (Messdatum)");
    case PeriodStep::Week:
        return QStringLiteral("Kalenderwoche (Zeitraum über %1 Tage)").arg(limit);
    case PeriodStep::Month:
        return QStringLiteral("Monat (Zeitraum über %1 Wochen)").arg(limit);
    case PeriodStep::Year:
        return QStringLiteral("Jahr (Zeitraum über %1 Monate)").arg(limit);
    }
    return {};
}

QString stepTitleWord(PeriodStep step)
{
    switch (step) {
    case PeriodStep::Day:
        return QStringLiteral("Tag");
    case PeriodStep::Week:
        return QStringLiteral("Woche");
    case PeriodStep::Month:
        return QStringLiteral("Monat");
    case PeriodStep::Year:
        return QStringLiteral("Jahr");
    }
    return {};
}

} // namespace

// Fixed-point with grouping, so 1234.5 with 2 decimals reads "1.234,50".
QString chartNumber(double value, int decimals)
{
    return germanLocale().toString(value, 'f', decimals);
}

// One stacked set per quality, in the order of data.qualities, with one value per class; both
// class charts take this order, so a quality has the same colour in each. A value missing from a
// quality's list counts as 0.
QChart *createClassChart(const EvaluationChartData &data, ClassMeasure measure)
{
    const bool volume = measure == ClassMeasure::Volume;
    QChart *chart = newChart(volume ? QStringLiteral("Volumen je Stärkeklasse und Qualität")
                                    : QStringLiteral("Stück je Stärkeklasse und Qualität"));
    auto *series = new QStackedBarSeries;
    double largest = 0;
    QList<double> stacked(data.classes.size(), 0.0);
    for (qsizetype q = 0; q < data.qualities.size(); ++q) {
        auto *set = new QBarSet(qualityLabel(data.qualities[q]));
        for (qsizetype c = 0; c < data.classes.size(); ++c) {
            const double value = volume ? data.classVolume[q].value(c) : double(data.classCount[q].value(c));
            set->append(value);
            // The axis is fitted to the whole column: a class with 3 logs of one quality and 2 of
            // another needs room for 5, not 3.
            stacked[c] += value;
        }
        // The palette repeats after eight entries, so the ninth quality takes the colour of the
        // first.
        const QColor colour = data.qualities[q] == kNoQuality ? kNoQualityColour
                                                               : kQualityColours[q % kQualityColours.size()];
        set->setColor(colour);
        set->setBorderColor(colour.darker(130));
        series->append(set);
    }
    for (double v : stacked)
        largest = std::max(largest, v);
    series->setBarWidth(0.7);
    chart->addSeries(series);

    auto *axisX = new QBarCategoryAxis;
    axisX->append(data.classes);
    axisX->setTitleText(QStringLiteral("Stärkeklasse"));
    axisX->setTitleFont(axisFont(8.5));
    axisX->setLabelsFont(axisFont(8));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    // Counts get whole-number ticks and tips without decimals; volumes show one decimal on the
    // axis and three in the tips.
    QValueAxis *axisY = valueAxis(volume ? QStringLiteral("Volumen (fm)") : QStringLiteral("Stück"), !volume);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    fitValueAxis(axisY, largest, !volume);
    showBarTips(series, data.classes, volume ? QStringLiteral("fm") : QStringLiteral("Stk"), volume ? 3 : 0);
    chart->legend()->setFont(axisFont(8));
    return chart;
}

// A single unnamed series with the legend hidden; each category label carries its volume with two
// decimals, so the figures can be read without hovering.
QChart *createSpeciesChart(const EvaluationChartData &data)
{
    QChart *chart = newChart(QStringLiteral("Volumen je Holzart"));
    auto *series = new QHorizontalBarSeries;
    auto *set = new QBarSet(QStringLiteral("Volumen (fm)"));
    set->setColor(kSpeciesColour);
    set->setBorderColor(kSpeciesColour.darker(130));
    QStringList categories;
    double largest = 0;
    // The largest on top: a horizontal axis lists its categories from the bottom up.
    for (qsizetype i = data.species.size() - 1; i >= 0; --i) {
        const SpeciesVolume &s = data.species[i];
        set->append(s.volume);
        categories << QStringLiteral("%1  %2 fm").arg(s.species, chartNumber(s.volume, 2));
        largest = std::max(largest, s.volume);
    }
    series->append(set);
    series->setBarWidth(0.6);
    chart->addSeries(series);
    auto *axisY = new QBarCategoryAxis;
    axisY->append(categories);
    axisY->setTitleText(QStringLiteral("Holzart"));
    axisY->setTitleFont(axisFont(8.5));
    axisY->setLabelsFont(axisFont(8));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QValueAxis *axisX = valueAxis(QStringLiteral("Volumen (fm)"), false);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    fitValueAxis(axisX, largest, false);
    chart->legend()->hide();
    showBarTips(series, categories, QStringLiteral("fm"), 3);
    return chart;
}

QChart *createPeriodChart(const EvaluationChartData &data)
{
    QString title = QStringLiteral("Volumen je %1").arg(stepTitleWord(data.step));
    // Logs without a measuring date have no bar on the time axis, so their volume is added to the
    // title, and only when it is above zero.
    if (data.volumeWithoutDate > 0)
        title += QStringLiteral(" (ohne Messdatum: %1 fm)").arg(chartNumber(data.volumeWithoutDate, 2));
    QChart *chart = newChart(title);
    auto *series = new QBarSeries;
    auto *set = new QBarSet(QStringLiteral("Volumen (fm)"));
    set->setColor(kPeriodColour);
    set->setBorderColor(kPeriodColour.darker(130));
    QStringList labels;
    double largest = 0;
    for (const PeriodBucket &b : data.period) {
        set->append(b.volume);
        labels << b.label;
        largest = std::max(largest, b.volume);
    }
    series->append(set);
    series->setBarWidth(0.8);
    chart->addSeries(series);

    // A value axis with labels at chosen bars: a category axis would crowd 62 day labels into each
    // other. A label gets the room up to the label before it, so they stand every few bars, evenly,
    // the first one's room starting before the axis.
    const qsizetype n = labels.size();
    auto *axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Bar i stands on value i, each with half a step on either side; with no buckets the range is
    // still -0.5 to 0.5.
    axisX->setRange(-0.5, std::max<double>(n, 1) - 0.5);
    // Ceiling of n divided by the label limit: 62 days with six labels give (62 + 5) / 6 = 11, so
    // labels stand at bars 0, 11, 22, 33, 44 and 55.
    const qsizetype every = std::max<qsizetype>(1, (n + periodLabels(data.step) - 1) / periodLabels(data.step));
    axisX->setStartValue(-double(every));
    for (qsizetype i = 0; i < n; i += every)
        axisX->append(labels[i], double(i));
    axisX->setTitleText(stepAxisTitle(data.step));
    axisX->setTitleFont(axisFont(8.5));
    axisX->setLabelsFont(axisFont(8));
    axisX->setGridLineVisible(false);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    QValueAxis *axisY = valueAxis(QStringLiteral("Volumen (fm)"), false);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    fitValueAxis(axisY, largest, false);
    chart->legend()->hide();
    showBarTips(series, labels, QStringLiteral("fm"), 3);
    return chart;
}

QChart *createDeviationChart(const QString &title, const QString &axisTitle,
                             const QList<audit::DeviationFigure> &figures)
{
    // With no figures the title says so, and the axis below still gets a range from 0.
    QChart *chart = newChart(figures.isEmpty() ? title + QStringLiteral(" (keine nachgerechneten Fuhren)") : title);
    auto *series = new QHorizontalStackedBarSeries;
    // Two sets, so that stations above and below the recomputed volume differ in colour.
    auto *over = new QBarSet(QStringLiteral("Angabe über der Rechnung"));
    auto *under = new QBarSet(QStringLiteral("Angabe unter der Rechnung"));
    over->setColor(kOverColour);
    under->setColor(kUnderColour);
    QStringList categories;
    double low = 0;
    double high = 0;
    // The first name on top: a horizontal axis lists its categories from the bottom up.
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        const audit::DeviationFigure &f = figures[i];
        const double percent = f.percent();
        // Each figure fills only one of the two sets and 0 in the other, so the stacked row shows
        // a single bar on its side of zero.
        over->append(percent > 0 ? percent : 0);
        under->append(percent < 0 ? percent : 0);
        // An empty name is shown as "ohne Angabe".
        const QString name = f.name.isEmpty() ? QStringLiteral("ohne Angabe") : f.name;
        categories << QStringLiteral("%1  %2 %  (%3 fm)")
                          .arg(name, chartNumber(percent, 2), chartNumber(f.deviation, 3));
        low = std::min(low, percent);
        high = std::max(high, percent);
    }
    series->append(over);
    series->append(under);
    series->setBarWidth(0.6);
    chart->addSeries(series);
    auto *axisY = new QBarCategoryAxis;
    axisY->append(categories);
    axisY->setTitleText(axisTitle);
    axisY->setTitleFont(axisFont(8.5));
    axisY->setLabelsFont(axisFont(8));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QValueAxis *axisX = valueAxis(QStringLiteral("Abweichung in % des angegebenen Volumens"), false);
    // The largest deviation, at least 0.5, plus 10 %, used on each side that has bars: low -3 and
    // high 1.2 give a reach of 3.3 and a range of -3.3 to 3.3. Only negative figures give -reach
    // to 0; no figures give 0 to 0.55.
    const double reach = std::max({std::abs(low), std::abs(high), 0.5}) * 1.1;
    axisX->setRange(low < 0 ? -reach : 0, high > 0 || low >= 0 ? reach : 0);
    axisX->applyNiceNumbers();
    axisX->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    chart->legend()->hide();
    showBarTips(series, categories, QStringLiteral("%"), 2);
    return chart;
}

} // namespace wzx
