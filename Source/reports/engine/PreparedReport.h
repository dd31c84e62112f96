// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/ReportTemplate.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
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

struct PreparedReport
{
    QString title;
    std::vector<PreparedPage> pages;
    std::vector<OutlineEntry> outline;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page in the order they were placed.
    QStringList pageTexts(int page) const;
};

} // namespace wzx::reports
