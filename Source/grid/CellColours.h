// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QList>

namespace wzx {

// Text colours of grid cells that stay readable on the row's background: the marked current row is
// aqua, other marked rows navy, and a style colour is inverted on a highlighted row, which can make
// text vanish (white on aqua, or red inverted to aqua on aqua).

// The contrast ratio of two colours, 1 (none) to 21 (black on white), as the accessibility
// guidelines define it over their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);

// The first of `candidates` with at least `minimum` contrast on `background`, else black or white,
// whichever contrasts more.
QColor readableTextColour(const QColor &background, const QList<QColor> &candidates, double minimum);

// The colour of a style text (red, green, blue rows) on a highlighted background: its inverse, as
// the grid has always drawn it, where that is readable; else the colour itself, then darker shades
// of it, so that the row keeps its meaning; black or white as the last resort.
QColor readableStyleColour(const QColor &background, const QColor &style);

// Contrast wanted for text on a cell (the guidelines' minimum for ordinary text).
constexpr double kTextContrast = 4.5;

} // namespace wzx
