// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/PreparedReport.h"

#include <QFont>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace wzx::reports {

// Painting prepared pages with QPainter, and measuring text the same way the painting does.
// Coordinates are millimetres; pxPerMm maps them to the device (PDF at 1200 dpi, the screen at the
// preview's zoom, a printer at its resolution).

// Inner distance of a text from the sides of its object, millimetres.
inline constexpr double kTextPaddingX = 0.5;
inline constexpr double kTextPaddingY = 0.2;

QFont reportFont(const TextStyle &style, double pxPerMm);
int textFlags(const TextStyle &style);
// Height in millimetres that a text needs at the given width (padding included).
double measureTextHeight(const QString &text, const TextStyle &style, double widthMm);

class TextRunCache;

// Paints one page; the painter's origin is the page's top-left corner. The second form draws the
// single-line texts from the laid-out lines of earlier pages (texts of one painter and resolution).
void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm);
void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm, TextRunCache &texts);

// Paints pages [first, last] (0-based) onto a paged device, one device page each; the device's
// origin must be the paper's corner (QPrinter::setFullPage(true), QPdfWriter without margins).
// pageDone, when given, is called after each page (pages painted, their number); false stops, and
// paintPages returns false (the caller aborts the print job).
bool paintPages(QPagedPaintDevice &device, const PreparedReport &report, int first, int last,
                const std::function<bool(int done, int total)> &pageDone = {});

// Writes all pages to a PDF file, page by page; false and *error on failure. archival: PDF/A-1b (fonts
// embedded, for printouts kept in the archive). pageWritten, when given, is called after each page
// (pages written, their number); false stops and removes the file.
bool writePdf(const PreparedReport &report, const QString &path, QString *error = nullptr, bool archival = false,
              const std::function<bool(int done, int total)> &pageWritten = {});

} // namespace wzx::reports
