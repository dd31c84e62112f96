// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Single-line texts of a report drawn from their laid-out and shaped form, kept per font and text: a
// long printout draws the same short values (species, qualities, classes, lengths) thousands of times,
// and laying out and shaping each again was a third of writing its PDF. The text lands where
// QPainter::drawText(rect, flags, text) puts it (the same alignment in the rectangle, the same clipping
// of a text that does not fit), drawn by the same line painting.
#include <QHash>
#include <QList>
#include <QPen>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

namespace wzx::reports {

class TextRunCache
{
public:
    TextRunCache();
    ~TextRunCache();
    TextRunCache(const TextRunCache &) = delete;
    TextRunCache &operator=(const TextRunCache &) = delete;

    // Draws text in rect with the painter's font and pen as drawText(rect, flags, text) does, when the
    // text is one line: not wrapped, or wrapped but well within the width; false, and nothing drawn, for
    // any other text (wrapped onto more lines or near the width, several lines, tabs, right-to-left,
    // decorated fonts, justified), which keeps the full path.
    bool draw(QPainter &painter, const QRectF &rect, int flags, const QString &text);

    // Into a PDF, the texts drawn are kept back and written together, one text item for all the texts of
    // one font and pen in a row: each text item costs a PDF as much as a few glyphs do. The painter of
    // such texts calls flush() before it paints anything else, and before the page ends; a text that
    // draw() leaves to the full layout has them written first.
    void flush(QPainter &painter);

    // Whether draw() takes such a text at all (a wrapped one only if it fits, which draw() measures).
    static bool takes(const QFont &font, int flags, const QString &text);

private:
    struct Line;
    struct FontLines;
    struct Pending
    {
        QRawFont font;
        QPen pen;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    void collect(QPainter &painter, Line &line, const QPointF &origin);
    Pending m_pending;
    QHash<QString, std::shared_ptr<FontLines>> m_byFont;
    FontLines *m_lastFont = nullptr;
    int m_lines = 0;
};

} // namespace wzx::reports
