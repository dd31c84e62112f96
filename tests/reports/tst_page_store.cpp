// SPDX-License-Identifier: GPL-3.0-or-later
// The page store of a prepared report: pages beyond the ones kept in memory go to the page file and
// come back exactly as they were, with the page count in place of its mark once it is known.
#include "reports/engine/PageStore.h"
#include "reports/engine/PreparedReport.h"

#include <QtTest>

using namespace wzx::reports;

namespace {

const QString kMark{QChar(PageStore::kTotalPagesMark)};

// Page n: a title with the page count's mark, a cell row with a bottom frame, a filled box, a picture.
PreparedPage makePage(int n, const QImage &picture)
{
    PreparedPage page;
    page.size = n % 2 ? QSizeF(297, 210) : QSizeF(210, 297);
    PreparedItem title;
    title.rect = QRectF(10, 10 + n, 120.5, 6.25);
    title.text = QStringLiteral("Seite %1 von %2").arg(n + 1).arg(kMark);
    title.style.fontPixels = 13.5 + n;
    title.style.bold = true;
    title.style.color = QColor(0x1f, 0x3b, 0x57);
    title.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    page.items.push_back(title);
    for (int c = 0; c < 3; ++c) {
        PreparedItem cell;
        cell.rect = QRectF(10 + 20.1 * c, 30, 20.1, 4);
        cell.text = QStringLiteral("Zelle %1/%2 äöü").arg(n).arg(c);
        cell.frame.bottom = true;
        cell.frame.width = 0.1;
        cell.frame.color = QColor(0xbb, 0xbb, 0xbb);
        cell.style.wordWrap = c != 1;
        page.items.push_back(cell);
    }
    PreparedItem box;
    box.kind = ReportObject::Kind::Rect;
    box.rect = QRectF(5, 50, 100, 20);
    box.fill = QColor(233, 238, 242, 200);
    box.frame = {true, true, true, true, 0.4, Qt::red};
    page.items.push_back(box);
    PreparedItem image;
    image.kind = ReportObject::Kind::Picture;
    image.rect = QRectF(150, 10, 40, 20);
    image.image = picture;
    image.keepAspect = n % 2 == 0;
    page.items.push_back(image);
    return page;
}

void compareItems(const PreparedItem &got, const PreparedItem &want, const QString &total)
{
    QCOMPARE(got.kind, want.kind);
    QCOMPARE(got.rect, want.rect);
    QCOMPARE(got.text, QString(want.text).replace(kMark, total));
    QCOMPARE(got.style.fontFamily, want.style.fontFamily);
    QCOMPARE(got.style.fontPixels, want.style.fontPixels);
    QCOMPARE(got.style.bold, want.style.bold);
    QCOMPARE(got.style.color, want.style.color);
    QCOMPARE(got.style.alignment, want.style.alignment);
    QCOMPARE(got.style.wordWrap, want.style.wordWrap);
    QCOMPARE(got.fill.isValid(), want.fill.isValid());
    if (want.fill.isValid())
        QCOMPARE(got.fill.rgba(), want.fill.rgba());
    QCOMPARE(got.frame.any(), want.frame.any());
    QCOMPARE(got.frame.bottom, want.frame.bottom);
    QCOMPARE(got.frame.left, want.frame.left);
    QCOMPARE(got.frame.width, want.frame.width);
    QCOMPARE(got.frame.color, want.frame.color);
    QCOMPARE(got.image, want.image);
    QCOMPARE(got.keepAspect, want.keepAspect);
}

} // namespace

class TestPageStore : public QObject
{
    Q_OBJECT
private slots:
    // Two pages in memory, the rest in the page file; read in any order, before and after the count.
    void pagesComeBackAsTheyWere()
    {
        QImage picture(8, 4, QImage::Format_ARGB32);
        picture.fill(QColor(10, 20, 30));
        std::vector<PreparedPage> originals;
        PageStore store(2);
        for (int n = 0; n < 12; ++n) {
            originals.push_back(makePage(n, picture));
            PreparedPage copy = originals.back();
            store.append(std::move(copy));
        }
        QCOMPARE(store.count(), 12);
        QVERIFY(store.hasPageFile());
        // Before the count is known, "…" stands for it, in memory and in the file alike.
        for (const int n : {0, 7}) {
            QCOMPARE(store.page(n)->items.front().text, QStringLiteral("Seite %1 von …").arg(n + 1));
        }
        store.setTotalText(QStringLiteral("12"));
        for (const int n : {11, 0, 5, 1, 9, 2, 11, 3, 4, 6, 7, 8, 10}) {
            const auto page = store.page(n);
            QCOMPARE(store.size(n), originals[size_t(n)].size);
            QCOMPARE(page->items.size(), originals[size_t(n)].items.size());
            for (size_t i = 0; i < page->items.size(); ++i)
                compareItems(page->items[i], originals[size_t(n)].items[i], QStringLiteral("12"));
        }
    }

    // A short report never writes a page file.
    void shortReportStaysInMemory()
    {
        PageStore store;
        for (int n = 0; n < 10; ++n)
            store.append(makePage(n, {}));
        QVERIFY(!store.hasPageFile());
        store.setTotalText(QStringLiteral("10"));
        QCOMPARE(store.page(9)->items.front().text, QStringLiteral("Seite 10 von 10"));
    }
};

QTEST_GUILESS_MAIN(TestPageStore)
#include "tst_page_store.moc"
