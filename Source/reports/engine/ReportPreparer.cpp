// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/ReportPreparer.h"

#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/ReportRenderer.h"

#include <cmath>

namespace wzx::reports {

namespace {

// Stands for the page count until the last page is known.
const QChar kTotalPagesMark(PageStore::kTotalPagesMark);

// Running state of one aggregate call; min and max are meaningful only once count is above zero.
struct Accumulator
{
    const ExprNode *node = nullptr;
    double sum = 0.0;
    qlonglong count = 0;       // rows (COUNT) or values seen (AVG, MIN, MAX)
    double min = 0.0, max = 0.0;
    void reset() { sum = 0.0; count = 0; min = max = 0.0; }
};

// Lays the template out into pages and serves as the EvalContext, so expressions read the current
// dataset rows, page number and aggregates while bands are placed. Each instance does one run.
class Preparer : public EvalContext
{
public:
    Preparer(const PrepareInput &input, PreparedReport &out) : m_in(input), m_t(*input.layout), m_out(out) {}

    // Aggregates are registered before the first page because startPage already prints the page
    // header, and aggregateValue throws for unregistered nodes. The page count is known only after
    // the last page is stored; then the mark is replaced in the store and in outline texts.
    void run()
    {
        m_out.title = m_t.title;
        setUpAggregates();
        startPage();
        if (m_t.reportTitle)
            printBand(*m_t.reportTitle);
        for (const DataBand &master : m_t.masters)
            runData(master, 0);
        if (m_t.reportSummary)
            printBand(*m_t.reportSummary);
        finishPage(true);
        storePage();
        const QString total = QString::number(m_out.pageCount());
        m_out.store->setTotalText(total);
        for (OutlineEntry &entry : m_out.outline)
            entry.text.replace(kTotalPagesMark, total);
        m_out.complete = true;
    }

    // EvalContext
    QVariant fieldValue(const QString &datasetName, const QString &field) override
    {
        // refresh reopens a bound detail when its master has moved, so field reads follow the
        // master's current row.
        ReportDataset *ds = dataset(datasetName);
        ds->refresh();
        const int column = ds->fieldIndex(field);
        if (column < 0)
            throw ReportError(QStringLiteral("Feld %1.\"%2\" gibt es nicht").arg(ds->userName(), field));
        return ds->value(column);
    }

    QVariant variableValue(const QString &name) override
    {
        const QString upper = name.toUpper();
        // 1-based number of the page being laid out.
        if (upper == QLatin1String("PAGE"))
            return m_pageNumber;
        // Returns the placeholder character, which run() replaces once the real count is known.
        if (upper == QLatin1String("TOTALPAGES"))
            return QString(kTotalPagesMark);
        if (upper == QLatin1String("DATE"))
            return m_in.now.date();
        if (upper == QLatin1String("TIME"))
            return m_in.now.time();
        // LINE is the 1-based row number in the innermost running data band, and 0 outside any
        // data band.
        if (upper == QLatin1String("LINE"))
            return m_lines.empty() ? 0 : m_lines.back();
        // Program variables are looked up by the upper-cased name, so their keys must be upper
        // case; the provider below gets the name as written.
        if (auto v = m_in.variables.find(upper); v != m_in.variables.end())
            return v.value();
        if (m_in.provider) {
            // An invalid QVariant counts as "not answered" as well.
            if (std::optional<QVariant> v = m_in.provider(name); v && v->isValid())
                return *v;
        }
        throw ReportError(QStringLiteral("Variable %1 ist unbekannt").arg(name));
    }

    QVariant aggregateValue(const ExprNode &node) override
    {
        // Lookup is by node address. Only nodes collected in setUpAggregates are found, so an
        // aggregate in a group condition or an outline expression throws here.
        const auto it = m_accumulators.find(&node);
        if (it == m_accumulators.end())
            throw ReportError(QStringLiteral("%1 ist hier nicht möglich").arg(node.name));
        const Accumulator &a = it.value();
        switch (node.aggregate) {
        case AggregateFunction::Sum: return a.sum;
        case AggregateFunction::Count: return a.count;
        // SUM and COUNT give 0 before any row is counted; AVG, MIN and MAX give null.
        case AggregateFunction::Avg: return a.count ? QVariant(a.sum / double(a.count)) : QVariant();
        case AggregateFunction::Min: return a.count ? QVariant(a.min) : QVariant();
        case AggregateFunction::Max: return a.count ? QVariant(a.max) : QVariant();
        }
        return QVariant();
    }

private:
    // Dataset keys in the input are upper case. Each spelling is cached, so later lookups skip the
    // conversion.
    ReportDataset *dataset(const QString &name) const
    {
        // Asked for on every field of every row: each spelling is upper-cased once.
        if (const auto spelled = m_datasetBySpelling.constFind(name); spelled != m_datasetBySpelling.cend())
            return spelled.value();
        ReportDataset *ds = m_in.datasets.value(name.toUpper());
        if (!ds)
            throw ReportError(QStringLiteral("Datensatz %1 ist nicht verfügbar").arg(name));
        m_datasetBySpelling.insert(name, ds);
        return ds;
    }

    // --- aggregates -------------------------------------------------------------------------

    const DataBand *findDataBand(const QString &name) const
    {
        // Depth-first over masters and their details; the first data band whose row-band name
        // matches case-insensitively wins.
        std::function<const DataBand *(const std::vector<DataBand> &)> find = [&](const std::vector<DataBand> &bands) -> const DataBand * {
            for (const DataBand &d : bands) {
                if (d.row.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &d;
                if (const DataBand *inner = find(d.details))
                    return inner;
            }
            return nullptr;
        };
        return find(m_t.masters);
    }

    // Every aggregate of a band's objects, with the data band whose rows it counts (named in the
    // call, else `owner`) and the band whose start resets it.
    void registerBand(const Band &band, const DataBand *owner, const void *resetScope)
    {
        std::vector<const ExprNode *> found;
        for (const ReportObject &o : band.objects) {
            for (const TextPart &p : o.parts)
                collectAggregates(p.expr, found);
            collectAggregates(o.visible, found);
        }
        collectAggregates(band.visible, found);
        for (const ExprNode *node : found) {
            // Without a band named in the call, the aggregate counts the rows of `owner`.
            const DataBand *target = owner;
            if (!node->aggregateBand.isEmpty()) {
                target = findDataBand(node->aggregateBand);
                if (!target)
                    throw ReportError(QStringLiteral("%1: Band %2 gibt es nicht").arg(node->name, node->aggregateBand));
            }
            if (!target)
                throw ReportError(QStringLiteral("%1: die Vorlage hat kein Datenband").arg(node->name));
            Accumulator acc;
            acc.node = node;
            // Keyed by node address, so the same text in two objects gets two independent
            // accumulators.
            m_accumulators.insert(node, acc);
            m_byTarget[target].push_back(node);
            m_byScope[resetScope].push_back(node);
        }
    }

    void registerData(const DataBand &d)
    {
        // Aggregates in a data band's row, column header and footer are reset when the band
        // starts; those in group bands are reset at each start of their group.
        registerBand(d.row, &d, &d);
        if (d.columnHeader)
            registerBand(*d.columnHeader, &d, &d);
        if (d.footer)
            registerBand(*d.footer, &d, &d);
        for (const Group &g : d.groups) {
            if (g.header)
                registerBand(*g.header, &d, &g);
            if (g.footer)
                registerBand(*g.footer, &d, &g);
        }
        for (const DataBand &detail : d.details)
            registerData(detail);
    }

    void setUpAggregates()
    {
        const DataBand *first = m_t.masters.empty() ? nullptr : &m_t.masters.front();
        for (const DataBand &d : m_t.masters)
            registerData(d);
        // Title and summary use scope nullptr, which resetScope is never called with, so they
        // total the whole report. Without a band name they count the first master's rows.
        if (m_t.reportTitle) registerBand(*m_t.reportTitle, first, nullptr);
        if (m_t.reportSummary) registerBand(*m_t.reportSummary, first, nullptr);
        // Page header and footer share the address of m_t.pageHeader as scope; startPage resets
        // it, so a SUM in the page footer gives per-page totals.
        if (m_t.pageHeader) registerBand(*m_t.pageHeader, first, &m_t.pageHeader);
        if (m_t.pageFooter) registerBand(*m_t.pageFooter, first, &m_t.pageHeader);
    }

    void resetScope(const void *scope)
    {
        const auto it = m_byScope.find(scope);
        if (it == m_byScope.end())
            return;
        for (const ExprNode *node : it.value())
            m_accumulators[node].reset();
    }

    // Called once per row before the row band prints, so the row already sees totals that include
    // itself. COUNT counts every row; the others skip values toNumber rejects. With 3, a rejected
    // value and 5: sum 8, count 2, min 3, max 5, avg 4.
    void accumulate(const DataBand &d)
    {
        const auto it = m_byTarget.find(&d);
        if (it == m_byTarget.end())
            return;
        for (const ExprNode *node : it.value()) {
            Accumulator &a = m_accumulators[node];
            if (node->aggregate == AggregateFunction::Count) {
                ++a.count;
                continue;
            }
            const QVariant v = evaluate(*node->args[0], *this);
            const std::optional<double> n = toNumber(v);
            if (!n)
                continue;
            a.sum += *n;
            // The first counted value seeds both min and max.
            a.min = a.count ? qMin(a.min, *n) : *n;
            a.max = a.count ? qMax(a.max, *n) : *n;
            ++a.count;
        }
    }

    // --- pages ------------------------------------------------------------------------------

    double pageHeight() const { return m_t.page.pageSize().height(); }

    void startPage()
    {
        // Stores the previous page first; on the first call there is none and this does nothing.
        storePage();
        m_page.size = m_t.page.pageSize();
        // Room for as many objects as the page before held: a page of a long table holds a thousand
        // and more, and growing the list step by step moved them all again and again.
        m_page.items.reserve(m_lastItemCount ? m_lastItemCount : 64);
        m_hasPage = true;
        m_pageNumber = m_out.pageCount() + 1;
        m_y = m_t.page.marginTop;
        m_pageHasBody = false;
        // Room for the page footer is kept on every page, even on pages where finishPage does not
        // print it.
        m_bottom = pageHeight() - m_t.page.marginBottom - (m_t.pageFooter ? m_t.pageFooter->height : 0.0);
        resetScope(&m_t.pageHeader);
        // The page header is skipped on page 1 unless onFirstPage is set.
        if (m_t.pageHeader && (m_pageNumber > 1 || m_t.pageHeader->onFirstPage))
            printBand(*m_t.pageHeader, Placement::Fixed);
        // Headers of open data bands and groups marked repeatOnNewPage are reprinted in the order
        // they were opened.
        for (const Band *band : m_repeats)
            printBand(*band, Placement::Repeat);
    }

    // Hands the finished page to the report's store and tells the caller.
    void storePage()
    {
        if (!m_hasPage)
            return;
        m_hasPage = false;
        // The item count sizes the next page's reserve.
        m_lastItemCount = m_page.items.size();
        m_out.store->append(std::move(m_page));
        m_page = PreparedPage();
        // The callback gets the number of pages stored so far; returning false stops preparing
        // with ReportCancelled.
        if (m_in.pageFinished && !m_in.pageFinished(m_out.pageCount()))
            throw ReportCancelled();
    }

    void finishPage(bool last)
    {
        if (!m_t.pageFooter)
            return;
        const Band &footer = *m_t.pageFooter;
        // Skipped on the last page unless onLastPage, and on page 1 unless onFirstPage; a one-page
        // report needs both flags.
        if ((last && !footer.onLastPage) || (m_pageNumber == 1 && !footer.onFirstPage))
            return;
        // The footer is anchored to the bottom margin, wherever the body ended.
        m_y = pageHeight() - m_t.page.marginBottom - footer.height;
        printBand(footer, Placement::Fixed);
    }

    void newPage()
    {
        finishPage(false);
        startPage();
    }

    // Flow bands move the cursor and may break the page; Repeat bands are reprinted headers; Fixed
    // is used for page header and footer.
    enum class Placement { Flow, Repeat, Fixed };

    bool isVisible(const Band &band) { return !band.visible || isTruthy(evaluate(*band.visible, *this)); }

    // Evaluates the band's objects at the band's origin (0, 0); returns the band's height.
    double layOut(const Band &band, std::vector<PreparedItem> &items)
    {
        // The template height is the minimum. A stretched text grows the band to its bottom: band
        // 10, text at y 4 needing 12 gives height 16.
        double height = band.height;
        for (const ReportObject &o : band.objects) {
            // Hidden objects produce no item at all.
            if (o.visible && !isTruthy(evaluate(*o.visible, *this)))
                continue;
            PreparedItem item;
            item.kind = o.kind;
            item.rect = o.rect;
            item.style = o.style;
            item.fill = o.fill;
            item.frame = o.frame;
            item.image = o.image;
            item.keepAspect = o.keepAspect;
            if (o.kind == ReportObject::Kind::Text) {
                for (const TextPart &p : o.parts)
                    item.text += p.expr ? displayText(evaluate(*p.expr, *this), o.format) : p.literal;
                if (o.stretch && !item.text.isEmpty()) {
                    const double needed = measureTextHeight(item.text, o.style, o.rect.width());
                    if (needed > item.rect.height())
                        item.rect.setHeight(needed);
                    height = qMax(height, item.rect.bottom());
                }
            }
            items.push_back(std::move(item));
        }
        return height;
    }

    // Prints a band at the current position, moving to a new page when it does not fit.
    // keepWith: height that must fit below it as well (the first row under a header).
    void printBand(const Band &band, Placement placement = Placement::Flow, double keepWith = 0.0, int outlineLevel = 0)
    {
        if (!isVisible(band))
            return;
        // A forced break happens only when the page already has body, so no empty page is
        // produced.
        if (placement == Placement::Flow && band.startNewPage && m_pageHasBody)
            newPage();
        std::vector<PreparedItem> items;
        double height = layOut(band, items);
        // Breaks when the band plus keepWith, or minFree if larger, would pass the bottom limit: y
        // 250, bottom 270, height 15, keepWith 10 gives 275 and a new page. It never breaks on a
        // page without body, so an oversized band is still placed; 1e-6 absorbs rounding.
        if (placement == Placement::Flow && m_pageHasBody && m_y + qMax(height + keepWith, band.minFree) > m_bottom + 1e-6) {
            newPage();
            // Laid out again: a band that moves on shows the values of its new page (Page).
            items.clear();
            height = layOut(band, items);
        }
        PreparedPage &page = m_page;
        for (PreparedItem &item : items) {
            // Items were laid out at the origin; here they move to the left margin and the current
            // y.
            item.rect.translate(m_t.page.marginLeft, m_y);
            page.items.push_back(std::move(item));
        }
        if (placement != Placement::Repeat && band.outline) {
            const QString text = displayText(evaluate(*band.outline, *this));
            // The outline records a 0-based page index and the band's y on that page.
            m_out.outline.push_back({text, outlineLevel, m_pageNumber - 1, m_y});
        }
        m_y += height;
        // Column headers and the report title do not count as body, so a startNewPage band right
        // after them does not break away from them.
        if (placement == Placement::Flow && band.kind != BandKind::ColumnHeader && band.kind != BandKind::ReportTitle)
            m_pageHasBody = true;
    }

    // --- data bands -------------------------------------------------------------------------

    bool sameKey(const QVariant &a, const QVariant &b) const
    {
        // A null key differs from any non-null one even when both display the same text; otherwise
        // keys compare by display text.
        if (a.isNull() != b.isNull())
            return false;
        return displayText(a) == displayText(b);
    }

    void runData(const DataBand &d, int depth)
    {
        // An empty dataset prints nothing at all, not even the header or footer, but its
        // aggregates are reset first.
        ReportDataset *ds = dataset(d.dataset);
        ds->refresh();
        const int rows = ds->rowCount();
        resetScope(&d);
        if (rows == 0)
            return;
        ds->setCurrentRow(0);
        m_lines.push_back(0);
        // Lets the end of the band drop exactly the repeated headers this band added.
        const size_t repeatBase = m_repeats.size();
        if (d.columnHeader) {
            // The column header is kept with the first row's height, so it does not end a page
            // alone.
            printBand(*d.columnHeader, Placement::Flow, d.row.height);
            if (d.columnHeader->repeatOnNewPage)
                m_repeats.push_back(&*d.columnHeader);
        }
        const size_t groupCount = d.groups.size();
        std::vector<QVariant> keys(groupCount);
        std::vector<size_t> repeatMark(groupCount, 0);   // m_repeats size before the group's header
        for (int i = 0; i < rows; ++i) {
            ds->setCurrentRow(i);
            std::vector<QVariant> next(groupCount);
            for (size_t g = 0; g < groupCount; ++g)
                next[g] = evaluate(*d.groups[g].condition, *this);
            // `changed` is the outermost group whose key changed. The first row opens every group
            // (0), and no change gives groupCount.
            size_t changed = i == 0 ? 0 : groupCount;
            for (size_t g = 0; i > 0 && g < groupCount; ++g) {
                if (!sameKey(keys[g], next[g])) {
                    changed = g;
                    break;
                }
            }
            if (i > 0 && changed < groupCount) {
                // Footers print with the cursor on the previous row, so their fields show the last
                // row of the group being closed.
                ds->setCurrentRow(i - 1);
                closeGroups(d, changed, repeatMark);
                ds->setCurrentRow(i);
            }
            for (size_t g = changed; g < groupCount; ++g) {
                const Group &group = d.groups[g];
                resetScope(&group);
                // Marks the repeat list before this header, so closing the group drops its header
                // and any inner ones.
                repeatMark[g] = m_repeats.size();
                if (!group.header)
                    continue;
                // The header must fit together with the headers of inner groups and one row.
                double below = d.row.height;
                for (size_t h = g + 1; h < groupCount; ++h)
                    below += d.groups[h].header ? d.groups[h].header->height : 0.0;
                printBand(*group.header, Placement::Flow, below, depth + int(g));
                if (group.header->repeatOnNewPage)
                    m_repeats.push_back(&*group.header);
            }
            keys = std::move(next);
            // Line is set before accumulate and the row print, so both see this row's number.
            m_lines.back() = i + 1;
            accumulate(d);
            printBand(d.row, Placement::Flow, 0.0, depth + int(groupCount));
            for (const DataBand &detail : d.details) {
                runData(detail, depth + int(groupCount) + 1);
                // The master's cursor is put back on row i before the next detail and the next
                // group check.
                ds->setCurrentRow(i);
            }
        }
        // The final group footers see the last row.
        ds->setCurrentRow(rows - 1);
        closeGroups(d, 0, repeatMark);
        m_repeats.resize(repeatBase);
        if (d.footer)
            printBand(*d.footer);
        m_lines.pop_back();
    }

    // Prints the footers of groups [from, end) innermost first and stops repeating their headers.
    void closeGroups(const DataBand &d, size_t from, const std::vector<size_t> &repeatMark)
    {
        // Runs from the innermost group outward; `g-- > from` also ends correctly when `from` is
        // 0.
        for (size_t g = d.groups.size(); g-- > from;) {
            if (d.groups[g].footer)
                printBand(*d.groups[g].footer);
            m_repeats.resize(qMin(m_repeats.size(), repeatMark[g]));
        }
    }

    const PrepareInput &m_in;
    const ReportTemplate &m_t;
    PreparedReport &m_out;
    PreparedPage m_page;        // the page being laid out
    bool m_hasPage = false;
    size_t m_lastItemCount = 0;
    int m_pageNumber = 0;
    double m_y = 0.0;
    double m_bottom = 0.0;
    bool m_pageHasBody = false;
    // Headers reprinted at the top of each new page, pushed as bands open and trimmed as they
    // close.
    std::vector<const Band *> m_repeats;
    // One Line counter per running data band, innermost last.
    std::vector<int> m_lines;
    mutable QHash<QString, ReportDataset *> m_datasetBySpelling;
    QHash<const ExprNode *, Accumulator> m_accumulators;
    // Aggregate nodes by the address of the DataBand whose rows they count.
    QHash<const void *, std::vector<const ExprNode *>> m_byTarget;
    // Aggregate nodes by reset scope: the address of a DataBand, a Group or m_t.pageHeader, or
    // nullptr for no reset.
    QHash<const void *, std::vector<const ExprNode *>> m_byScope;
};

} // namespace

void prepareReport(const PrepareInput &input, PreparedReport &out)
{
    // If preparing throws, `out` keeps the pages stored so far, and `complete` stays unset because
    // only a finished run sets it.
    Preparer preparer(input, out);
    preparer.run();
}

PreparedReport prepareReport(const PrepareInput &input)
{
    PreparedReport out;
    prepareReport(input, out);
    return out;
}

QStringList PreparedReport::pageTexts(int page) const
{
    QStringList texts;
    // An out-of-range page gives an empty list; otherwise the non-empty texts come back in item
    // order.
    if (page < 0 || page >= pageCount())
        return texts;
    for (const PreparedItem &item : this->page(page)->items) {
        if (item.kind == ReportObject::Kind::Text && !item.text.isEmpty())
            texts << item.text;
    }
    return texts;
}

} // namespace wzx::reports
