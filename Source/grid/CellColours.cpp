// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellColours.h"

#include <cmath>

namespace wzx {

namespace {
double channel(double c)
{
    // Each colour channel from 0 to 1 is turned into its linear value: values up to 0.03928 are
    // divided by 12.92, larger ones go through the 2.4 power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Example: black has luminance 0 and white 1, so the ratio is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColour(const QColor &background, const QList<QColor> &candidates, double minimum)
{
    // Invalid candidates are skipped, and the earliest candidate that is readable wins.
    for (const QColor &c : candidates)
        if (c.isValid() && contrastRatio(c, background) >= minimum)
            return c;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QColor readableStyleColour(const QColor &background, const QColor &style)
{
    // The inverse is taken per channel and ignores alpha; red (255, 0, 0) becomes aqua (0, 255,
    // 255).
    const QColor inverse(255 - style.red(), 255 - style.green(), 255 - style.blue());
    return readableTextColour(background, {inverse, style, style.darker(150), style.darker(200), style.darker(300), style.darker(400)},
                              kTextContrast);
}

} // namespace wzx
