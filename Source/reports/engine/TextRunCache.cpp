// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/TextRunCache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

namespace wzx::reports {

namespace {
// Laid-out lines kept at most; past it the cache starts again (a report's values repeat within pages).
// Each line with its glyphs takes about a kilobyte: the limit keeps the memory of a long print flat.
constexpr int kMostLines = 4000;
// Device pixels kept free at the end of a wrapped line: the layout measures in 1/64 pixel.
constexpr qreal kWidthSlack = 1.0 / 16;
} // namespace

// One text laid out as drawText lays out a line that is not wrapped: at the origin, on a line wide
// enough for any text, trailing blanks counted.
struct TextRunCache::Line
{
    QTextLayout layout;
    qreal width = 0;      // natural width (the bounds that decide the clipping)
    qreal advance = 0;    // advance (the alignment of the drawing)
    qreal height = 0;
    QList<QGlyphRun> runs;  // the shaped glyphs, positioned as the line draws them; taken when first needed
    bool hasRuns = false;

    Line(const QString &text, const QFont &font) : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        width = line.naturalTextWidth();
        advance = line.horizontalAdvance();
        height = line.ascent() + line.descent();
    }
};

// The lines of one font, and how far its glyphs may reach past their advance on the right: a wrapped
// line breaks before a glyph that would reach past the line's end.
struct TextRunCache::FontLines
{
    QFont font;
    qreal rightOverhang = -1;   // measured when a wrapped text first asks
    QHash<QString, std::shared_ptr<Line>> lines;
};

TextRunCache::TextRunCache() = default;
TextRunCache::~TextRunCache() = default;


bool TextRunCache::takes(const QFont &font, int flags, const QString &text)
{
    if (text.isEmpty() || font.underline() || font.overline() || font.strikeOut())
        return false;
    if (flags & (Qt::TextWrapAnywhere | Qt::TextShowMnemonic | Qt::TextJustificationForced | Qt::TextExpandTabs
                 | Qt::TextDontPrint))
        return false;
    // A wrapped text is taken when it is one line in the end (draw() measures that); blanks at its ends
    // count differently when wrapping, so such a text keeps the full layout.
    if ((flags & Qt::TextWordWrap) && (text.front().isSpace() || text.back().isSpace()))
        return false;
    if (flags & (Qt::AlignJustify | Qt::AlignAbsolute))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Line and paragraph breaks, tabs, the separator of length variants, and anything that may run
        // right to left or combine: the full layout decides those.
        if (u < 0x20 || u == 0x9c || u >= 0x0590 || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

bool TextRunCache::draw(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    const QFont &font = painter.font();
    // A text left to the full layout is painted right after: what was kept back goes first, so the
    // PDF holds the texts in the order they were drawn.
    if (!takes(font, flags, text)) {
        flush(painter);
        return false;
    }
    if (m_lines >= kMostLines) {
        m_byFont.clear();
        m_lastFont = nullptr;
        m_lines = 0;
    }
    // The cells of a table share their font: comparing it with the last one is cheaper than its key.
    if (!m_lastFont || !(m_lastFont->font == font)) {
        std::shared_ptr<FontLines> &entry = m_byFont[font.key()];
        if (!entry) {
            entry = std::make_shared<FontLines>();
            entry->font = font;
        }
        m_lastFont = entry.get();
    }
    FontLines &fontLines = *m_lastFont;
    std::shared_ptr<Line> &line = fontLines.lines[text];
    if (!line) {
        line = std::make_shared<Line>(text, font);
        ++m_lines;
    }
    if (flags & Qt::TextWordWrap) {
        // Without a break inside the rectangle's width the wrapped layout is this one line; a text that
        // comes near the end (a glyph reaching past its advance included) is left to the full layout.
        if (fontLines.rightOverhang < 0)
            fontLines.rightOverhang = qMax<qreal>(0, -QFontMetricsF(font).minRightBearing());
        if (line->width + fontLines.rightOverhang + kWidthSlack > rect.width()) {
            flush(painter);
            return false;
        }
    }
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = rect.height() - line->height;
    else if (flags & Qt::AlignVCenter)
        yoff = (rect.height() - line->height) / 2;
    qreal boundsX = 0;
    qreal xoff = 0;
    if (flags & Qt::AlignRight) {
        boundsX = rect.width() - line->width;
        xoff = rect.width() - line->advance;
    } else if (flags & Qt::AlignHCenter) {
        boundsX = (rect.width() - line->width) / 2;
        xoff = (rect.width() - line->advance) / 2;
    }
    const QRectF bounds(rect.x() + boundsX, rect.y() + yoff, line->width, line->height);
    const bool clip = !(flags & Qt::TextDontClip) && !rect.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    const QPointF origin(rect.x() + xoff, rect.y() + yoff);
    if (!clip && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf) {
        collect(painter, *line, origin);
        return true;
    }
    flush(painter);
    line->layout.lineAt(0).draw(&painter, origin);
    if (clip)
        painter.restore();
    return true;
}

void TextRunCache::collect(QPainter &painter, Line &line, const QPointF &origin)
{
    if (!line.hasRuns) {
        line.runs = line.layout.lineAt(0).glyphRuns();
        line.hasRuns = true;
    }
    for (const QGlyphRun &run : line.runs) {
        if (!m_pending.glyphs.isEmpty() && (!(run.rawFont() == m_pending.font) || !(painter.pen() == m_pending.pen)))
            flush(painter);
        if (m_pending.glyphs.isEmpty()) {
            m_pending.font = run.rawFont();
            m_pending.pen = painter.pen();
        }
        m_pending.glyphs += run.glyphIndexes();
        for (const QPointF &at : run.positions())
            m_pending.positions.push_back(at + origin);
    }
}

void TextRunCache::flush(QPainter &painter)
{
    if (m_pending.glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_pending.font);
    run.setGlyphIndexes(m_pending.glyphs);
    run.setPositions(m_pending.positions);
    const QPen current = painter.pen();
    painter.setPen(m_pending.pen);
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.setPen(current);
    m_pending.glyphs.clear();
    m_pending.positions.clear();
}

} // namespace wzx::reports
