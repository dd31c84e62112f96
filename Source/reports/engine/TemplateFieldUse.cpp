// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/TemplateFieldUse.h"

namespace wzx::reports {

namespace {

// Walks every expression tree reachable from the bands and gathers the fields that refer to the
// one dataset; references to other datasets are passed over.
class FieldWalk
{
public:
    explicit FieldWalk(const QString &dataset) : m_dataset(dataset) {}
    QSet<QString> fields;

    void expr(const Expr &e)
    {
        if (!e)
            return;
        // The dataset matches in any case, and fields are stored upper case, so "ff_id" and
        // "FF_ID" count once.
        if (e->kind == ExprNode::Kind::Field && e->name.compare(m_dataset, Qt::CaseInsensitive) == 0)
            fields.insert(e->field.toUpper());
        // Arguments are walked too, so fields used inside function calls and aggregates are found.
        for (const Expr &arg : e->args)
            expr(arg);
    }

    void band(const std::optional<Band> &b)
    {
        if (b)
            band(*b);
    }

    void band(const Band &b)
    {
        expr(b.visible);
        expr(b.outline);
        for (const ReportObject &o : b.objects) {
            expr(o.visible);
            for (const TextPart &part : o.parts)
                expr(part.expr);
        }
    }

    void data(const DataBand &d)
    {
        band(d.row);
        band(d.columnHeader);
        for (const Group &g : d.groups) {
            expr(g.condition);
            band(g.header);
            band(g.footer);
        }
        // Detail bands recurse, so nested details at any depth are searched as well.
        for (const DataBand &detail : d.details)
            data(detail);
        band(d.footer);
    }

private:
    QString m_dataset;
};

} // namespace

QSet<QString> fieldsUsed(const ReportTemplate &layout, const QString &dataset)
{
    FieldWalk walk(dataset);
    walk.band(layout.reportTitle);
    walk.band(layout.pageHeader);
    walk.band(layout.pageFooter);
    walk.band(layout.reportSummary);
    for (const DataBand &master : layout.masters)
        walk.data(master);
    return walk.fields;
}

} // namespace wzx::reports
