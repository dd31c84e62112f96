// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportValues.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace wzx::reports {

// A loaded template: page settings and bands with their objects. All lengths are millimetres;
// positions of objects are relative to the top-left corner of their band.

struct PageSettings
{
    QSizeF paperSize{210.0, 297.0};   // A4 portrait, the default
    bool landscape = false;
    double marginLeft = 10.0, marginTop = 10.0, marginRight = 10.0, marginBottom = 10.0;
    QSizeF pageSize() const { return landscape ? paperSize.transposed() : paperSize; }
    double printableWidth() const { return pageSize().width() - marginLeft - marginRight; }
};

struct Frame
{
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;             // mm
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
};

struct TextStyle
{
    QString fontFamily = QStringLiteral("Liberation Sans");
    double fontPixels = 13.0;       // pixels of 1/96 inch, as designers count them
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
};

struct ReportObject
{
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;                    // in the band; a line runs from topLeft to bottomRight
    Expr visible;                   // null: always
    // Text
    QString text;
    std::vector<TextPart> parts;
    TextStyle style;
    DisplayFormat format;
    bool stretch = false;           // grows downwards (and its band with it) to show all lines
    // Text, Rect, Line
    QColor fill;                    // invalid: none
    Frame frame;                    // Text and Rect; a Line uses width and colour
    // Picture
    QImage image;
    bool keepAspect = true;
};

enum class BandKind {
    ReportTitle, PageHeader, PageFooter, ReportSummary, ColumnHeader,
    MasterData, DetailData, DataFooter, GroupHeader, GroupFooter
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0.0;
    Expr visible;
    Expr outline;                   // text of an outline entry when printed (not when repeated)
    bool startNewPage = false;
    double minFree = 0.0;           // start a new page unless this much room is left
    bool repeatOnNewPage = true;    // column and group headers
    bool onFirstPage = true;        // page header and footer
    bool onLastPage = true;
    std::vector<ReportObject> objects;
};

struct Group
{
    Expr condition;
    std::optional<Band> header;
    std::optional<Band> footer;
};

// A data band (master or detail) with the bands that belong to it.
struct DataBand
{
    Band row;
    QString dataset;
    std::optional<Band> columnHeader;
    std::vector<Group> groups;               // outermost first
    std::vector<DataBand> details;           // printed after each row, in order
    std::optional<Band> footer;              // after the last row
};

struct ReportTemplate
{
    QString sourcePath;
    QString title;
    PageSettings page;
    TextStyle defaultStyle;
    std::optional<Band> reportTitle;
    std::optional<Band> pageHeader;
    std::optional<Band> pageFooter;
    std::optional<Band> reportSummary;
    std::vector<DataBand> masters;           // printed one after the other
};

} // namespace wzx::reports
