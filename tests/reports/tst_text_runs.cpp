// SPDX-License-Identifier: GPL-3.0-or-later
// Single-line texts drawn from kept laid-out lines land pixel for pixel where QPainter::drawText puts
// them (alignment, clipping of a text too wide or too high, blanks at either end), the first time and
// from the cache; texts the full layout must decide are left to it.
#include "reports/engine/TextRunCache.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx::reports;

namespace {

QFont testFont(bool bold = false, bool underline = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(38);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QImage blank() { QImage image(420, 120, QImage::Format_ARGB32); image.fill(Qt::white); return image; }

void prepare(QPainter &painter, const QFont &font)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(Qt::black);
}

const QRectF kRect(23.4, 17.7, 250.3, 60.2);

// A table of cells as a long printout writes them to a PDF: rows of cells in two fonts and colours, a
// filled cell among them, a cell too narrow for its text; each cell by drawText or by the cache.
void writeTable(const QString &path, bool cached)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    TextRunCache cache;
    const QStringList values{QStringLiteral("12"), QStringLiteral("Fi"), QStringLiteral("B/C"), QStringLiteral("123.4"),
                             QStringLiteral("Fichte Tanne"), QStringLiteral("0,375"), QStringLiteral("ADKS")};
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < values.size(); ++column) {
            const QRectF cell(40 + column * 520, 60 + row * 190, 500, 180);
            if (row == 3 && column == 2)
                painter.fillRect(cell, QColor(0xe9, 0xee, 0xf2));
            QFont font = testFont(column == 1);
            font.setPixelSize(110);
            painter.setFont(font);
            painter.setPen(column == 3 ? QColor(0x55, 0x55, 0x55) : QColor(Qt::black));
            const int flags = (column % 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextWordWrap;
            const QString text = row == 5 && column == 4 ? QStringLiteral("Sägewerk Überlang Holzhandel") : values[column];
            if (!cached || !cache.draw(painter, cell, flags, text))
                painter.drawText(cell, flags, text);
            if (row == 7 && column == 6) {
                cache.flush(painter);
                painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            }
        }
    }
    cache.flush(painter);
}

// The texts in the order the PDF holds them.
QByteArray textOf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

QByteArray rasterised(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

} // namespace

class TestTextRuns : public QObject
{
    Q_OBJECT

private slots:
    void sameAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QRectF>("rect");
        const int left = Qt::AlignLeft | Qt::AlignTop;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        const int centre = Qt::AlignHCenter | Qt::AlignBottom;
        QTest::newRow("left top") << QStringLiteral("Fichte") << left << false << kRect;
        QTest::newRow("right, centred vertically") << QStringLiteral("12.345,67") << right << false << kRect;
        QTest::newRow("centred, bottom, bold") << QStringLiteral("Qualität Ö") << centre << true << kRect;
        QTest::newRow("too wide: clipped") << QStringLiteral("Sägewerk Überlang Holzhandel GmbH") << right << false << kRect;
        QTest::newRow("too high: clipped") << QStringLiteral("Fi") << centre << false << QRectF(40.2, 30.1, 120.0, 20.5);
        QTest::newRow("blanks at both ends, right") << QStringLiteral("  FI  ") << right << false << kRect;
        QTest::newRow("blanks at both ends, centred") << QStringLiteral("  B  ") << centre << false << kRect;
        QTest::newRow("no clipping asked") << QStringLiteral("Sägewerk Überlang Holzhandel GmbH")
                                           << (left | Qt::TextDontClip) << false << kRect;
        QTest::newRow("kerning pairs") << QStringLiteral("AVATAR Wa Te") << left << false << kRect;
        const int wrap = Qt::TextWordWrap;
        QTest::newRow("wrapped, one line, right") << QStringLiteral("12.345,67") << (right | wrap) << false << kRect;
        QTest::newRow("wrapped, one line of two words") << QStringLiteral("Fi Ta") << (left | wrap) << true << kRect;
        QTest::newRow("wrapped, one line, centred") << QStringLiteral("Qualität Ö") << (centre | wrap) << false << kRect;
    }
    void sameAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(bool, bold);
        QFETCH(QRectF, rect);
        QImage expected = blank();
        {
            QPainter painter(&expected);
            prepare(painter, testFont(bold));
            painter.drawText(rect, flags, text);
            // Something drawn after the text is not clipped by it.
            painter.drawLine(QPointF(0, 110), QPointF(419, 110));
        }
        TextRunCache cache;
        for (int round = 0; round < 2; ++round) {
            QImage got = blank();
            QPainter painter(&got);
            prepare(painter, testFont(bold));
            QVERIFY(cache.draw(painter, rect, flags, text));
            painter.drawLine(QPointF(0, 110), QPointF(419, 110));
            painter.end();
            QVERIFY2(got == expected, round == 0 ? "first drawing" : "drawing from the cache");
        }
    }

    // One cache over two fonts keeps their lines apart.
    void fontsKeptApart()
    {
        TextRunCache cache;
        for (const bool bold : {false, true, false}) {
            QImage expected = blank();
            QImage got = blank();
            QPainter a(&expected);
            prepare(a, testFont(bold));
            a.drawText(kRect, Qt::AlignRight, QStringLiteral("Buche"));
            a.end();
            QPainter b(&got);
            prepare(b, testFont(bold));
            QVERIFY(cache.draw(b, kRect, Qt::AlignRight, QStringLiteral("Buche")));
            b.end();
            QVERIFY(got == expected);
        }
    }

    // A wrapped text about as wide as its rectangle: whether the cache takes it or leaves it to the full
    // layout (which breaks it), the picture is that of drawText.
    void wrappedNearTheWidth_data()
    {
        QTest::addColumn<int>("flags");
        QTest::newRow("left") << int(Qt::AlignLeft | Qt::TextWordWrap);
        QTest::newRow("right") << int(Qt::AlignRight | Qt::TextWordWrap);
        QTest::newRow("centred") << int(Qt::AlignHCenter | Qt::TextWordWrap);
    }
    void wrappedNearTheWidth()
    {
        QFETCH(int, flags);
        const QString text = QStringLiteral("Fichte Tanne");
        const qreal natural = QFontMetricsF(testFont()).horizontalAdvance(text);
        TextRunCache cache;
        int taken = 0, left = 0;
        // Up to well past the width, as far as a glyph of the font may reach beyond its advance.
        for (qreal width = natural - 3; width <= natural + 60; width += 0.75) {
            const QRectF rect(10.3, 5.1, width, 100.0);
            QImage expected = blank();
            QPainter a(&expected);
            prepare(a, testFont());
            a.drawText(rect, flags, text);
            a.end();
            QImage got = blank();
            QPainter b(&got);
            prepare(b, testFont());
            if (cache.draw(b, rect, flags, text))
                ++taken;
            else {
                ++left;
                b.drawText(rect, flags, text);
            }
            b.end();
            QVERIFY2(got == expected, qPrintable(QStringLiteral("width %1 of %2").arg(width).arg(natural)));
        }
        // Both sides of the width are met: too narrow is left, wide enough is taken.
        QVERIFY(taken > 0);
        QVERIFY(left > 0);
    }

    // Into a PDF the cells of a row are written together; the page looks as drawn cell by cell.
    void pdfAsDrawnCellByCell()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString cached = dir.filePath(QStringLiteral("cached.pdf"));
        writeTable(plain, false);
        writeTable(cached, true);
        const QByteArray expected = rasterised(plain);
        QVERIFY2(!expected.isEmpty(), "pdftoppm (poppler-utils) is needed");
        QCOMPARE(rasterised(cached), expected);
        // A cell left to the full layout (the one too wide) comes after the cells before it.
        QCOMPARE(textOf(cached), textOf(plain));
        // Written together, the texts take less room than one text item per cell.
        QVERIFY(QFileInfo(cached).size() < QFileInfo(plain).size());
    }

    void leftToTheFullLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("underline");
        QTest::newRow("wrapped onto two lines") << QStringLiteral("Sägewerk Überlang Holzhandel GmbH") << int(Qt::TextWordWrap) << false;
        QTest::newRow("wrapped, blank at the end") << QStringLiteral("Fichte ") << int(Qt::TextWordWrap | Qt::AlignRight) << false;
        QTest::newRow("wrapped, blank at the start") << QStringLiteral(" Fichte") << int(Qt::TextWordWrap) << false;
        QTest::newRow("two lines") << QStringLiteral("Fichte\nTanne") << 0 << false;
        QTest::newRow("tab") << QStringLiteral("A\tB") << 0 << false;
        QTest::newRow("underlined") << QStringLiteral("Summe") << 0 << true;
        QTest::newRow("justified") << QStringLiteral("Summe") << int(Qt::AlignJustify) << false;
        QTest::newRow("right to left") << QString::fromUtf8("\u05D0\u05D1") << 0 << false;
        QTest::newRow("empty") << QString() << 0 << false;
    }
    void leftToTheFullLayout()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(bool, underline);
        QImage image = blank();
        QPainter painter(&image);
        prepare(painter, testFont(false, underline));
        TextRunCache cache;
        QVERIFY(!cache.draw(painter, kRect, flags, text));
        painter.end();
        QImage untouched = blank();
        QVERIFY(image == untouched);
    }
};

QTEST_MAIN(TestTextRuns)
#include "tst_text_runs.moc"
