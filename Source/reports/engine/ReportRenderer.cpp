// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/ReportRenderer.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/TextRunCache.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace wzx::reports {

namespace {
// Text heights measured here feed the layout, so they use the same pixel scale as the PDF: 1200 /
// 25.4 ≈ 47.24 px per mm. Font pixel sizes are rounded to whole pixels, so a different scale could
// give heights that differ from what the PDF shows.
constexpr double kMeasurePxPerMm = 1200.0 / 25.4;   // measure at the resolution of the PDF

// Every component is scaled by the same factor. At 1200 dpi, a 10 × 5 mm rectangle becomes about
// 472.4 × 236.2 device pixels.
QRectF toDevice(const QRectF &mm, double pxPerMm)
{
    return QRectF(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm);
}

QPen penFor(const Frame &frame, double pxPerMm)
{
    QPen pen(frame.color);
    // Negative widths are clamped to zero, although every caller in this file already skips frames
    // whose width is zero or less.
    pen.setWidthF(qMax(0.0, frame.width * pxPerMm));
    // Square caps extend each line by half the pen width past its end points, so the sides of a
    // frame meet at the corners without a notch.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintFrame(QPainter &painter, const QRectF &r, const Frame &frame, double pxPerMm)
{
    // A frame with no sides, or with a width of zero or less, paints nothing and leaves the
    // painter's pen as it was.
    if (!frame.any() || frame.width <= 0)
        return;
    painter.setPen(penFor(frame, pxPerMm));
    if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
}

bool sameFont(const TextStyle &a, const TextStyle &b)
{
    return a.fontPixels == b.fontPixels && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
           && a.fontFamily == b.fontFamily;
}

// The font last set on the painter: the cells of a table share theirs, and setting a font on the
// painter (resolving it for the device) is a good part of painting a cell.
struct FontState
{
    // Points into an item of the page being painted, so it is only valid while that page's items
    // live; paintPage creates a new FontState for each page.
    const TextStyle *style = nullptr;
    void apply(QPainter &painter, const TextStyle &next, double pxPerMm)
    {
        // Fonts are compared field by field rather than by pointer, so neighbouring cells with
        // equal but separate styles skip the font resolve. Colour and alignment are not compared
        // because they do not change the font.
        if (style && sameFont(*style, next))
            return;
        painter.setFont(reportFont(next, pxPerMm));
        style = &next;
    }
};

// withFrame false: a text without its frame (the row's bottom line is drawn for all its cells).
void paintItem(QPainter &painter, const PreparedItem &item, double pxPerMm, FontState &font, TextRunCache &texts,
               bool withFrame = true)
{
    const QRectF r = toDevice(item.rect, pxPerMm);
    // Texts kept back for a PDF are written before anything else is painted over or beside them.
    if (item.kind != ReportObject::Kind::Text)
        texts.flush(painter);
    // TextRunCache can hold texts back and write them later, so everything that is not a text
    // flushes it first; this keeps the painting order the same as the item order.
    switch (item.kind) {
    case ReportObject::Kind::Text: {
        if (item.fill.isValid()) {
            // A fill painted before the queued texts of earlier items are written would cover
            // them, so the queue is written first.
            texts.flush(painter);
            painter.fillRect(r, item.fill);
        }
        if (!item.text.isEmpty()) {
            font.apply(painter, item.style, pxPerMm);
            painter.setPen(item.style.color);
            // The millimetre padding becomes device pixels. At 1200 dpi this is about 23.6 px left
            // and right and 9.4 px top and bottom.
            const QRectF inner = r.adjusted(kTextPaddingX * pxPerMm, kTextPaddingY * pxPerMm,
                                            -kTextPaddingX * pxPerMm, -kTextPaddingY * pxPerMm);
            const int flags = textFlags(item.style);
            // When the cache accepts the text it draws it itself and returns true; otherwise the
            // text is painted directly with the same rectangle and flags.
            if (!texts.draw(painter, inner, flags, item.text))
                painter.drawText(inner, flags, item.text);
        }
        if (withFrame && item.frame.any()) {
            texts.flush(painter);
            paintFrame(painter, r, item.frame, pxPerMm);
        }
        break;
    }
    case ReportObject::Kind::Line:
        if (item.frame.width > 0) {
            painter.setPen(penFor(item.frame, pxPerMm));
            // The line runs from corner to corner of the rectangle: a zero height gives a
            // horizontal line and a zero width a vertical one. Any fill is ignored.
            painter.drawLine(r.topLeft(), r.bottomRight());
        }
        break;
    case ReportObject::Kind::Rect:
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        paintFrame(painter, r, item.frame, pxPerMm);
        break;
    case ReportObject::Kind::Picture: {
        if (item.image.isNull())
            break;
        QRectF target = r;
        // The image is scaled to fit inside the rectangle and then centred. A 200 × 100 image in a
        // 50 × 50 rectangle becomes 50 × 25, moved down by 12.5.
        if (item.keepAspect) {
            QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
        }
        painter.drawImage(target, item.image);
        break;
    }
    }
}
} // namespace

QFont reportFont(const TextStyle &style, double pxPerMm)
{
    QFont font(style.fontFamily);
    // fontPixels counts in 1/96 inch. For example, 12 px is 3.175 mm, which gives about 150 px at
    // 1200 dpi.
    const double mm = style.fontPixels * 25.4 / 96.0;
    // The size is rounded to whole pixels and kept at 1 or more, so a small font at a low zoom
    // never becomes size zero.
    font.setPixelSize(qMax(1, int(std::lround(mm * pxPerMm))));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // With hinting off, glyphs are not snapped to the device's pixel grid, which keeps text set at
    // 1200 dpi close to the same text on screen or on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

int textFlags(const TextStyle &style)
{
    int flags = int(style.alignment);
    if (style.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

double measureTextHeight(const QString &text, const TextStyle &style, double widthMm)
{
    const QFontMetricsF metrics(reportFont(style, kMeasurePxPerMm));
    // The width loses both paddings and is clamped to 1 px, so even an object narrower than 1 mm
    // still gets a height.
    const double innerWidth = qMax(1.0, (widthMm - 2 * kTextPaddingX) * kMeasurePxPerMm);
    // Vertical alignment bits are removed, and a 1e7 px height leaves room for any number of
    // lines, so the result is the wrapped text's own height.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, innerWidth, 1e7), textFlags(style) & ~Qt::AlignVertical_Mask, text);
    // The height is converted back to millimetres and both vertical paddings are added: text 8 mm
    // tall needs 8.4 mm.
    return bounds.height() / kMeasurePxPerMm + 2 * kTextPaddingY;
}

namespace {

// The bottom frames of the cells of a table row, joined into one line: a row of fifteen cells is one
// line instead of fifteen, each with its pen, which takes a third off what a long table writes to a
// PDF. A cell's own bottom line is drawn at the latest when something other than the next cell of
// the row is painted, so nothing drawn later than before lies under it.
class RowLines
{
public:
    RowLines(QPainter &painter, double pxPerMm, TextRunCache &texts) : m_painter(painter), m_pxPerMm(pxPerMm), m_texts(texts) {}
    // Any run still open when the object goes out of scope is drawn by the destructor.
    ~RowLines() { flush(); }

    // Only unfilled texts with just a bottom line qualify. A fill or other sides need the order
    // fill, text, frame that paintItem keeps for each item.
    static bool takes(const PreparedItem &item)
    {
        const Frame &f = item.frame;
        return item.kind == ReportObject::Kind::Text && !item.fill.isValid() && f.bottom && !f.top && !f.left
               && !f.right && f.width > 0;
    }

    void add(const PreparedItem &item, const QRectF &deviceRect)
    {
        const double y = deviceRect.bottom();
        // A run continues only with the same colour and width, the same bottom within 1e-6 px, and
        // a left edge within 0.001 mm of the previous right edge. Cells at 10–30 mm and 30–50 mm
        // join into one line from 10 to 50 mm; a 1 mm gap starts a new run.
        const bool continues = m_active && item.frame.color == m_frame.color && item.frame.width == m_frame.width
                               && qAbs(y - m_y) < 1e-6 && qAbs(deviceRect.left() - m_right) < 1e-3 * m_pxPerMm;
        if (!continues) {
            flush();
            m_active = true;
            m_frame = item.frame;
            m_y = y;
            m_left = deviceRect.left();
        }
        // The run's end moves to this cell's right edge, whether the cell continued the run or
        // started a new one.
        m_right = deviceRect.right();
    }

    void flush()
    {
        if (!m_active)
            return;
        m_active = false;
        // Texts still held back are written before the line, so the line lies over them just as a
        // frame drawn for each cell would.
        m_texts.flush(m_painter);
        m_painter.setPen(penFor(m_frame, m_pxPerMm));
        m_painter.drawLine(QPointF(m_left, m_y), QPointF(m_right, m_y));
    }

private:
    QPainter &m_painter;
    double m_pxPerMm;
    TextRunCache &m_texts;
    bool m_active = false;
    Frame m_frame;
    double m_y = 0.0, m_left = 0.0, m_right = 0.0;
};

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm)
{
    TextRunCache texts;
    paintPage(painter, page, pxPerMm, texts);
}

void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm, TextRunCache &texts)
{
    // save and restore keep the render hints, font and pen set here from reaching the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    {
        FontState font;
        RowLines rowLines(painter, pxPerMm, texts);
        for (const PreparedItem &item : page.items) {
            // Such a cell paints its text without a frame and extends the current run; every other
            // item ends the run first.
            if (RowLines::takes(item)) {
                paintItem(painter, item, pxPerMm, font, texts, false);
                rowLines.add(item, toDevice(item.rect, pxPerMm));
                continue;
            }
            rowLines.flush();
            paintItem(painter, item, pxPerMm, font, texts);
        }
        rowLines.flush();
        // The texts held back for this page are written before restore, so none of them are
        // carried over onto the next page.
        texts.flush(painter);
    }
    painter.restore();
}

bool paintPages(QPagedPaintDevice &device, const PreparedReport &report, int first, int last,
                const std::function<bool(int done, int total)> &pageDone)
{
    // The range is clamped to the existing pages. On a 5-page report, first -3 and last 99 become
    // 0 to 4. With no pages, or with first after last, it returns true without opening a painter.
    first = qMax(0, first);
    last = qMin(report.pageCount() - 1, last);
    if (first > last)
        return true;
    // The scale comes from the device's logical dpi: a 600 dpi printer gives about 23.6 px per mm.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    QPainter painter(&device);
    TextRunCache texts;
    const int total = last - first + 1;
    for (int i = first; i <= last; ++i) {
        // The first page is already open when the painter begins, so a new page is only started
        // between pages.
        if (i > first)
            device.newPage();
        paintPage(painter, *report.page(i), pxPerMm, texts);
        // done counts the pages painted in this call, starting at 1, not the page index. When
        // pageDone returns false, the function returns early and the painter ends as it goes out
        // of scope.
        if (pageDone && !pageDone(i - first + 1, total))
            return false;
    }
    return true;
}

bool writePdf(const PreparedReport &report, const QString &path, QString *error, bool archival,
              const std::function<bool(int done, int total)> &pageWritten)
{
    QPdfWriter writer(path);
    if (archival)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setCreator(QStringLiteral("WZX-Revizi"));
    writer.setTitle(report.title);
    writer.setResolution(1200);
    // All pages get the layout of the first page, or A4 when there are no pages, because the
    // layout is not changed again.
    const QSizeF size = report.pageCount() == 0 ? QSizeF(210, 297) : report.pageSize(0);
    const bool landscape = size.width() > size.height();
    // The QPageSize is given in portrait orientation, and landscape is set separately. A 297 × 210
    // page becomes size 210 × 297 with the Landscape orientation.
    writer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("PDF-Datei kann nicht geschrieben werden: %1").arg(path);
        return false;
    }
    // Read back from the writer after setResolution(1200), so this is 1200 / 25.4.
    const double pxPerMm = writer.resolution() / 25.4;
    const int pages = report.pageCount();
    TextRunCache texts;
    try {
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            // Each page is read back from the report's page file as it is written, so the memory
            // stays that of a few pages.
            paintPage(painter, *report.page(i), pxPerMm, texts);
            if (pageWritten && !pageWritten(i + 1, pages)) {
                // The painter is ended before the file is removed, so the writer has finished with
                // the file when it is deleted.
                painter.end();
                QFile::remove(path);
                if (error)
                    *error = QStringLiteral("Der Druck wurde abgebrochen.");
                return false;
            }
        }
    } catch (const ReportError &e) {
        // A ReportError thrown while painting leaves a partial file, which is ended and removed;
        // its message goes to *error.
        painter.end();
        QFile::remove(path);
        if (error)
            *error = e.message();
        return false;
    }
    // The result of ending the painter says whether finishing the file succeeded.
    return painter.end();
}

} // namespace wzx::reports
