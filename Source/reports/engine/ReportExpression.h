// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace wzx::reports {

// The small expression language of the templates. It reads fields of datasets
// (frxWZXFILE."FF_ID" or frxWZXFILE.FF_ID), variables (Page, TotalPages, Date, Time, Line, names
// set by the program and names answered by the value provider), literals ('text', 12.5), the
// operators + - * / mod div = <> < > <= >= and or not, parentheses (round or square), a few
// functions (IIF, FORMAT, FORMATDATE, ROUND, TRIM, UPPER, LOWER, COPY, LENGTH, NUM, STR) and the
// aggregates SUM, COUNT, AVG, MIN, MAX. Nothing else runs: a template cannot execute code.

enum class AggregateFunction { Sum, Count, Avg, Min, Max };

struct ExprNode;
using Expr = std::shared_ptr<const ExprNode>;

struct ExprNode
{
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call, Aggregate };
    Kind kind = Kind::Literal;
    QVariant literal;        // Literal
    QString name;            // dataset (Field), variable, operator, function (upper case)
    QString field;           // Field
    std::vector<Expr> args;  // operands, arguments; Aggregate: the summed expression (none for COUNT)
    AggregateFunction aggregate = AggregateFunction::Sum;
    QString aggregateBand;   // Aggregate: the data band named in the call, or empty
    QString sourceText;      // the expression as written, for messages
};

// What evaluation asks of the engine. Each may throw ReportError.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual QVariant fieldValue(const QString &dataset, const QString &field) = 0;
    virtual QVariant variableValue(const QString &name) = 0;
    virtual QVariant aggregateValue(const ExprNode &node) = 0;
};

// Parses an expression; throws ReportError with a German message on a syntax error.
Expr parseExpression(const QString &text);
QVariant evaluate(const ExprNode &node, EvalContext &context);
// Every aggregate call inside the expression, outermost first.
void collectAggregates(const Expr &expr, std::vector<const ExprNode *> &out);
bool usesVariable(const Expr &expr, const QString &name);

// A text with embedded expressions: "Seite [Page] von [TotalPages]". "[[" prints a '['.
struct TextPart
{
    QString literal;   // used when expr is null
    Expr expr;
};
std::vector<TextPart> parseTextTemplate(const QString &text);

} // namespace wzx::reports
