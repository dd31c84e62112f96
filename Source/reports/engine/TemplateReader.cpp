// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/TemplateReader.h"

#include "reports/engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

namespace wzx::reports {

namespace {

// Turns one XML buffer into a ReportTemplate. Every error goes through fail, which throws
// ReportError with the source name and line, so a half-read template is never returned.
class Reader
{
public:
    Reader(const QByteArray &xml, QString sourceName, QString baseFolder)
        : m_xml(xml), m_source(std::move(sourceName)), m_base(std::move(baseFolder))
    {
    }

    ReportTemplate read()
    {
        pugi::xml_document doc;
        // The buffer is always parsed as UTF-8, whatever the XML declaration says.
        const pugi::xml_parse_result parsed = doc.load_buffer(m_xml.constData(), size_t(m_xml.size()),
                                                              pugi::parse_default, pugi::encoding_utf8);
        // A parse error carries only a byte offset, which lineOf turns into a line number.
        if (!parsed)
            fail(QString::fromUtf8(parsed.description()), lineOf(parsed.offset));
        const pugi::xml_node root = doc.document_element();
        // An empty or rootless document has a root with an empty name, so it fails here as well.
        if (QLatin1String(root.name()) != QLatin1String("report"))
            fail(QStringLiteral("das Wurzelelement muss <report> sein"), root);
        // "version" is allowed but never read.
        checkAttributes(root, {"title", "version"});
        ReportTemplate t;
        t.sourcePath = m_source;
        t.title = text(root, "title");
        // Page and default font first: bands inherit the default font.
        for (pugi::xml_node n : root.children()) {
            const QLatin1String name(n.name());
            if (n.type() != pugi::node_element)
                continue;
            if (name == QLatin1String("page"))
                readPage(n, t.page);
            else if (name == QLatin1String("defaultFont"))
                readDefaultFont(n, t.defaultStyle);
        }
        // Copied before the second pass, because readObject starts each text style from
        // m_defaultStyle.
        m_defaultStyle = t.defaultStyle;
        for (pugi::xml_node n : root.children()) {
            if (n.type() != pugi::node_element)
                continue;
            const QLatin1String name(n.name());
            if (name == QLatin1String("page") || name == QLatin1String("defaultFont"))
                continue;
            if (name == QLatin1String("reportTitle"))
                single(t.reportTitle, n, BandKind::ReportTitle);
            else if (name == QLatin1String("pageHeader"))
                single(t.pageHeader, n, BandKind::PageHeader);
            else if (name == QLatin1String("pageFooter"))
                single(t.pageFooter, n, BandKind::PageFooter);
            else if (name == QLatin1String("reportSummary"))
                single(t.reportSummary, n, BandKind::ReportSummary);
            else if (name == QLatin1String("masterData"))
                t.masters.push_back(readData(n, BandKind::MasterData));
            else
                fail(QStringLiteral("unbekanntes Element <%1>").arg(name), n);
        }
        return t;
    }

private:
    // Every message has the form "Vorlage fehlerhaft: <source>, Zeile <n>: <what>".
    [[noreturn]] void fail(const QString &what, int line) const
    {
        throw ReportError(QStringLiteral("Vorlage fehlerhaft: %1, Zeile %2: %3").arg(m_source).arg(line).arg(what));
    }
    [[noreturn]] void fail(const QString &what, const pugi::xml_node &node) const { fail(what, lineOf(node.offset_debug())); }

    int lineOf(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        return int(m_xml.left(offset).count('\n')) + 1;
    }

    // The fallback is used only when the attribute is missing; an empty attribute gives an empty
    // string.
    static QString text(const pugi::xml_node &n, const char *attr, const QString &fallback = QString())
    {
        const pugi::xml_attribute a = n.attribute(attr);
        return a ? QString::fromUtf8(a.value()) : fallback;
    }

    // Any attribute outside the list is an error, so a misspelt attribute fails instead of
    // silently leaving a default in place.
    void checkAttributes(const pugi::xml_node &n, std::initializer_list<const char *> allowed) const
    {
        for (pugi::xml_attribute a : n.attributes()) {
            bool known = false;
            for (const char *name : allowed)
                known = known || qstrcmp(a.name(), name) == 0;
            if (!known)
                fail(QStringLiteral("unbekanntes Attribut %1 an <%2>").arg(QLatin1String(a.name()), QLatin1String(n.name())), n);
        }
    }

    double number(const pugi::xml_node &n, const char *attr, double fallback) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            return fallback;
        bool ok = false;
        const double v = QString::fromUtf8(a.value()).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1=\"%2\" ist keine Zahl").arg(QLatin1String(attr), QString::fromUtf8(a.value())), n);
        return v;
    }

    bool flag(const pugi::xml_node &n, const char *attr, bool fallback) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            return fallback;
        const QString v = QString::fromUtf8(a.value()).trimmed().toLower();
        // The check ignores case and surrounding spaces, so "Ja" and " TRUE " both count as true.
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("ja"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("nein"))
            return false;
        // fail never returns, so this path needs no return value.
        fail(QStringLiteral("%1=\"%2\": true oder false erwartet").arg(QLatin1String(attr), v), n);
    }

    QColor color(const pugi::xml_node &n, const char *attr, const QColor &fallback) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            return fallback;
        // QColor::fromString takes colour names as well as "#rrggbb" forms; anything it rejects is
        // an error.
        const QColor c = QColor::fromString(QString::fromUtf8(a.value()).trimmed());
        if (!c.isValid())
            fail(QStringLiteral("%1=\"%2\" ist keine Farbe").arg(QLatin1String(attr), QString::fromUtf8(a.value())), n);
        return c;
    }

    Expr expression(const pugi::xml_node &n, const char *attr) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        // A missing attribute yields a null Expr, which FieldWalk skips and readGroup treats as no
        // condition.
        if (!a)
            return nullptr;
        try {
            // Expression errors come back with the line of their element.
            return parseExpression(QString::fromUtf8(a.value()));
        } catch (const ReportError &e) {
            fail(e.message(), n);
        }
    }

    // "13px" (pixels of 1/96 inch) or "10pt" / "10" (points).
    double fontPixels(const pugi::xml_node &n, const char *attr, double fallback) const
    {
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            return fallback;
        QString v = QString::fromUtf8(a.value()).trimmed().toLower();
        // Without a unit the size is in points: "10" or "10pt" gives 10 × 96 / 72 ≈ 13.33 px,
        // while "13px" gives 13.
        double factor = 96.0 / 72.0;
        if (v.endsWith(QLatin1String("px"))) {
            factor = 1.0;
            v.chop(2);
        } else if (v.endsWith(QLatin1String("pt"))) {
            v.chop(2);
        }
        bool ok = false;
        const double size = v.trimmed().toDouble(&ok);
        // Zero or negative sizes are rejected along with text that is not a number.
        if (!ok || size <= 0)
            fail(QStringLiteral("%1=\"%2\" ist keine Schriftgröße").arg(QLatin1String(attr), QString::fromUtf8(a.value())), n);
        return size * factor;
    }

    void readPage(const pugi::xml_node &n, PageSettings &page) const
    {
        checkAttributes(n, {"paper", "width", "height", "orientation", "margins", "marginLeft", "marginTop", "marginRight", "marginBottom"});
        const QString paper = text(n, "paper", QStringLiteral("A4")).toUpper();
        // Presets are in millimetres (A4 = 210 × 297), and any other name is an error even when
        // width and height are both given.
        if (paper == QLatin1String("A4")) page.paperSize = {210, 297};
        else if (paper == QLatin1String("A5")) page.paperSize = {148, 210};
        else if (paper == QLatin1String("A3")) page.paperSize = {297, 420};
        else if (paper == QLatin1String("LETTER")) page.paperSize = {215.9, 279.4};
        else fail(QStringLiteral("Papierformat %1 unbekannt (A4, A5, A3, Letter)").arg(paper), n);
        // width and height each override the preset on their own: paper="A5" width="150" gives 150
        // × 210.
        page.paperSize = {number(n, "width", page.paperSize.width()), number(n, "height", page.paperSize.height())};
        const QString orientation = text(n, "orientation", QStringLiteral("portrait"));
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            fail(QStringLiteral("orientation: portrait oder landscape erwartet"), n);
        page.landscape = orientation == QLatin1String("landscape");
        // Every side defaults to "margins", which defaults to 10. For example, margins="15"
        // marginLeft="25" gives left 25 and the other three 15.
        const double all = number(n, "margins", 10.0);
        page.marginLeft = number(n, "marginLeft", all);
        page.marginTop = number(n, "marginTop", all);
        page.marginRight = number(n, "marginRight", all);
        page.marginBottom = number(n, "marginBottom", all);
        // Margins that leave no printable width or height are rejected at read time.
        if (page.printableWidth() <= 0 || page.pageSize().height() - page.marginTop - page.marginBottom <= 0)
            fail(QStringLiteral("die Ränder lassen keinen Platz auf der Seite"), n);
    }

    void readDefaultFont(const pugi::xml_node &n, TextStyle &style) const
    {
        checkAttributes(n, {"family", "size"});
        // Attributes that are absent keep the style's current values.
        style.fontFamily = text(n, "family", style.fontFamily);
        style.fontPixels = fontPixels(n, "size", style.fontPixels);
    }

    void single(std::optional<Band> &slot, const pugi::xml_node &n, BandKind kind)
    {
        // A second occurrence of the same band element is an error.
        if (slot)
            fail(QStringLiteral("<%1> darf nur einmal vorkommen").arg(QLatin1String(n.name())), n);
        slot = readBand(n, kind);
    }

    // A band's own attributes and objects; child bands of data bands are read by readData.
    Band readBand(const pugi::xml_node &n, BandKind kind, bool dataBand = false)
    {
        // Data bands may name a dataset but not repeat/onFirstPage/onLastPage, so those keep their
        // defaults of true below.
        if (dataBand)
            checkAttributes(n, {"name", "height", "visible", "outline", "startNewPage", "minFree", "dataset"});
        else
            checkAttributes(n, {"name", "height", "visible", "outline", "startNewPage", "minFree", "repeat", "onFirstPage", "onLastPage"});
        Band b;
        b.kind = kind;
        b.name = text(n, "name");
        b.height = number(n, "height", 0.0);
        b.visible = expression(n, "visible");
        b.outline = expression(n, "outline");
        b.startNewPage = flag(n, "startNewPage", false);
        b.minFree = number(n, "minFree", 0.0);
        b.repeatOnNewPage = flag(n, "repeat", true);
        b.onFirstPage = flag(n, "onFirstPage", true);
        b.onLastPage = flag(n, "onLastPage", true);
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element)
                continue;
            // Unknown children are rejected here only for plain bands. For data bands, readData
            // handles columnHeader, footer, group and detailData and rejects the rest itself.
            if (auto object = readObject(c))
                b.objects.push_back(std::move(*object));
            else if (!dataBand)
                fail(QStringLiteral("unbekanntes Element <%1> in <%2>").arg(QLatin1String(c.name()), QLatin1String(n.name())), c);
        }
        return b;
    }

    DataBand readData(const pugi::xml_node &n, BandKind kind)
    {
        DataBand d;
        // readBand in data mode collects the band's objects and skips its child bands, which are
        // read below.
        d.row = readBand(n, kind, true);
        d.dataset = text(n, "dataset");
        if (d.dataset.isEmpty())
            fail(QStringLiteral("<%1> braucht dataset=\"...\"").arg(QLatin1String(n.name())), n);
        // An unnamed data band takes its dataset's name.
        if (d.row.name.isEmpty())
            d.row.name = d.dataset;
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element)
                continue;
            const QLatin1String name(c.name());
            if (name == QLatin1String("columnHeader")) {
                if (d.columnHeader)
                    fail(QStringLiteral("<columnHeader> darf nur einmal vorkommen"), c);
                d.columnHeader = readBand(c, BandKind::ColumnHeader);
            } else if (name == QLatin1String("footer")) {
                if (d.footer)
                    fail(QStringLiteral("<footer> darf nur einmal vorkommen"), c);
                d.footer = readBand(c, BandKind::DataFooter);
            } else if (name == QLatin1String("group")) {
                d.groups.push_back(readGroup(c));
            } else if (name == QLatin1String("detailData")) {
                // Recursion allows detail bands nested to any depth, each with its own groups and
                // footer.
                d.details.push_back(readData(c, BandKind::DetailData));
            } else if (!isObjectElement(name)) {
                fail(QStringLiteral("unbekanntes Element <%1> in <%2>").arg(name, QLatin1String(n.name())), c);
            }
        }
        return d;
    }

    Group readGroup(const pugi::xml_node &n)
    {
        checkAttributes(n, {"condition"});
        Group g;
        g.condition = expression(n, "condition");
        if (!g.condition)
            fail(QStringLiteral("<group> braucht condition=\"...\""), n);
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element)
                continue;
            const QLatin1String name(c.name());
            // A second header or footer falls through to the error branch, as does any other
            // element.
            if (name == QLatin1String("header") && !g.header)
                g.header = readBand(c, BandKind::GroupHeader);
            else if (name == QLatin1String("footer") && !g.footer)
                g.footer = readBand(c, BandKind::GroupFooter);
            else
                fail(QStringLiteral("in <group> sind nur je ein <header> und <footer> erlaubt"), c);
        }
        return g;
    }

    static bool isObjectElement(QLatin1String name)
    {
        return name == QLatin1String("text") || name == QLatin1String("line") || name == QLatin1String("rect")
            || name == QLatin1String("picture");
    }

    void readGeometry(const pugi::xml_node &n, ReportObject &o) const
    {
        o.name = text(n, "name");
        // Missing geometry attributes default to 0.
        o.rect = QRectF(number(n, "x", 0.0), number(n, "y", 0.0), number(n, "width", 0.0), number(n, "height", 0.0));
        o.visible = expression(n, "visible");
    }

    Frame readFrame(const pugi::xml_node &n, const char *colorAttr) const
    {
        Frame f;
        // A comma list such as "left, bottom" sets those two sides, and "none" or a missing
        // attribute sets none. Sides are matched after lower-casing.
        const QString sides = text(n, "frame", QStringLiteral("none")).toLower();
        for (const QString &side : sides.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString s = side.trimmed();
            if (s == QLatin1String("all"))
                f.left = f.top = f.right = f.bottom = true;
            else if (s == QLatin1String("left")) f.left = true;
            else if (s == QLatin1String("top")) f.top = true;
            else if (s == QLatin1String("right")) f.right = true;
            else if (s == QLatin1String("bottom")) f.bottom = true;
            else if (s != QLatin1String("none"))
                fail(QStringLiteral("frame=\"%1\": all, none, left, top, right, bottom erwartet").arg(sides), n);
        }
        f.width = number(n, "lineWidth", 0.2);
        f.color = color(n, colorAttr, Qt::black);
        return f;
    }

    std::optional<ReportObject> readObject(const pugi::xml_node &n) const
    {
        const QLatin1String name(n.name());
        ReportObject o;
        if (name == QLatin1String("text")) {
            checkAttributes(n, {"name", "x", "y", "width", "height", "visible", "font", "fontSize", "bold", "italic",
                                "underline", "color", "fill", "align", "valign", "wrap", "stretch", "format",
                                "dateFormat", "frame", "lineWidth", "frameColor"});
            o.kind = ReportObject::Kind::Text;
            readGeometry(n, o);
            // The element text is trimmed before it is parsed as a template.
            o.text = QString::fromUtf8(n.child_value()).trimmed();
            try {
                // Template errors come back with the line of this element.
                o.parts = parseTextTemplate(o.text);
            } catch (const ReportError &e) {
                fail(e.message(), n);
            }
            // Font family and size fall back to the default font, but bold, italic, underline,
            // colour and wrap always take their own defaults here, whatever the default style
            // holds.
            o.style = m_defaultStyle;
            o.style.fontFamily = text(n, "font", o.style.fontFamily);
            o.style.fontPixels = fontPixels(n, "fontSize", o.style.fontPixels);
            o.style.bold = flag(n, "bold", false);
            o.style.italic = flag(n, "italic", false);
            o.style.underline = flag(n, "underline", false);
            o.style.color = color(n, "color", Qt::black);
            o.style.wordWrap = flag(n, "wrap", true);
            o.style.alignment = alignment(n);
            // Without "fill" the fill stays an invalid QColor.
            o.fill = color(n, "fill", QColor());
            o.stretch = flag(n, "stretch", false);
            o.format.numberPattern = text(n, "format");
            o.format.datePattern = text(n, "dateFormat");
            o.frame = readFrame(n, "frameColor");
            return o;
        }
        if (name == QLatin1String("line") || name == QLatin1String("rect")) {
            const bool isLine = name == QLatin1String("line");
            if (isLine)
                checkAttributes(n, {"name", "x", "y", "width", "height", "visible", "lineWidth", "color"});
            else
                checkAttributes(n, {"name", "x", "y", "width", "height", "visible", "lineWidth", "color", "fill"});
            o.kind = isLine ? ReportObject::Kind::Line : ReportObject::Kind::Rect;
            readGeometry(n, o);
            // Lines and rectangles always have all four frame sides set, and take their width and
            // colour from lineWidth and color.
            o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
            o.frame.width = number(n, "lineWidth", 0.2);
            o.frame.color = color(n, "color", Qt::black);
            o.fill = color(n, "fill", QColor());
            return o;
        }
        if (name == QLatin1String("picture")) {
            checkAttributes(n, {"name", "x", "y", "width", "height", "visible", "file", "keepAspect"});
            o.kind = ReportObject::Kind::Picture;
            readGeometry(n, o);
            o.keepAspect = flag(n, "keepAspect", true);
            const QString file = text(n, "file");
            // QDir::filePath keeps an absolute file as it is and joins a relative one to the
            // template's folder.
            const QString path = QDir(m_base).filePath(file);
            // The image is loaded while reading, so a missing or unreadable picture stops the
            // whole template.
            if (file.isEmpty() || !o.image.load(path))
                fail(QStringLiteral("Bild nicht lesbar: %1").arg(path), n);
            return o;
        }
        // Not an object element: callers decide whether that is an error.
        return std::nullopt;
    }

    Qt::Alignment alignment(const pugi::xml_node &n) const
    {
        Qt::Alignment a;
        // Unlike flags, align and valign values are compared as written, so case matters.
        const QString h = text(n, "align", QStringLiteral("left"));
        if (h == QLatin1String("left")) a |= Qt::AlignLeft;
        else if (h == QLatin1String("center")) a |= Qt::AlignHCenter;
        else if (h == QLatin1String("right")) a |= Qt::AlignRight;
        else if (h == QLatin1String("justify")) a |= Qt::AlignJustify;
        else fail(QStringLiteral("align=\"%1\": left, center, right, justify erwartet").arg(h), n);
        const QString v = text(n, "valign", QStringLiteral("top"));
        if (v == QLatin1String("top")) a |= Qt::AlignTop;
        else if (v == QLatin1String("center")) a |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom")) a |= Qt::AlignBottom;
        else fail(QStringLiteral("valign=\"%1\": top, center, bottom erwartet").arg(v), n);
        return a;
    }

    // A reference: the buffer must live as long as the Reader, which readTemplate guarantees by
    // using it only within the call.
    const QByteArray &m_xml;
    QString m_source;
    QString m_base;
    TextStyle m_defaultStyle;
};

} // namespace

ReportTemplate readTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Vorlage nicht lesbar: %1 (%2)").arg(path, file.errorString()));
    const QByteArray xml = file.readAll();
    // The base folder is the template file's own folder, so picture paths are taken relative to
    // the template.
    return readTemplate(xml, path, QFileInfo(path).absolutePath());
}

ReportTemplate readTemplate(const QByteArray &xml, const QString &sourceName, const QString &baseFolder)
{
    // The Reader is a temporary, and the xml reference it holds stays valid for this one call.
    return Reader(xml, sourceName, baseFolder).read();
}

} // namespace wzx::reports
