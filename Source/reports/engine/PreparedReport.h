// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/PageStore.h"
#include "reports/engine/ReportTemplate.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace wzx::reports {

// The prepared pages of a report: every object placed on its page with its final text. Nothing
// here refers to a dataset any more; pages are painted, searched and exported from this alone.

struct PreparedItem
{
    ReportObject::Kind kind = ReportObject::Kind::Text;
    QRectF rect;          // millimetres from the page's top-left corner
    QString text;
    TextStyle style;
    QColor fill;
    Frame frame;
    QImage image;
    bool keepAspect = true;
};

struct PreparedPage
{
    QSizeF size;          // millimetres
    std::vector<PreparedItem> items;
};

struct OutlineEntry
{
    QString text;
    int level = 0;
    int page = 0;         // 0-based
    double y = 0.0;       // millimetres from the top of the page
};

// The pages live in a PageStore: the first ones in memory, the rest in a page file read back a few at
// a time. While a report is being prepared, the pages finished so far can already be shown.
struct PreparedReport
{
    QString title;
    std::vector<OutlineEntry> outline;
    std::shared_ptr<PageStore> store = std::make_shared<PageStore>();
    bool complete = false;   // every page is there and shows the page count

    int pageCount() const { return store->count(); }
    QSizeF pageSize(int page) const { return store->size(page); }
    // A page (0-based, below pageCount()); throws ReportError when its page file cannot be read.
    std::shared_ptr<const PreparedPage> page(int page) const { return store->page(page); }
    // The texts of a page in the order they were placed.
    QStringList pageTexts(int page) const;
};

} // namespace wzx::reports
