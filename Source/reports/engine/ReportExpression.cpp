// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/ReportExpression.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/ReportValues.h"

#include <QHash>
#include <cmath>

namespace wzx::reports {

namespace {

// A token carries its text for identifiers, symbols, string literals and quoted names; `number` is
// set only for Number tokens. A default-constructed token is End, which `next()` returns once the
// input is used up.
struct Token
{
    enum class Type { End, Identifier, Number, String, QuotedName, Symbol };
    Type type = Type::End;
    QString text;
    QVariant number;
};

// Holds a reference to the text, not a copy, so the string must outlive the lexer. Parser keeps
// this true by declaring its own copy `m_text` before `m_lexer`.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    // Skips whitespace, then picks the token kind from the first character: letter or underscore
    // gives an identifier, digit gives a number, a quote gives a string or quoted name, and
    // anything else must be an operator symbol or ReportError is thrown.
    Token next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        Token t;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos];
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            // Letters, digits and underscores continue an identifier, so FF_ID2 is one token.
            // Keywords such as and, or, mod and div also come out as identifiers; the parser
            // recognises them.
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            t.type = Token::Type::Identifier;
            t.text = m_text.mid(start, m_pos - start);
            return t;
        }
        if (c.isDigit()) {
            const qsizetype start = m_pos;
            bool isFloat = false;
            // A dot joins the number only once, and only when a digit follows. "12.5" is one
            // token. "1.2.3" gives 1.2, then the symbol '.', then 3. In "12." the dot is left as a
            // symbol.
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || (m_text[m_pos] == QLatin1Char('.') && !isFloat && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()))) {
                if (m_text[m_pos] == QLatin1Char('.'))
                    isFloat = true;
                ++m_pos;
            }
            t.type = Token::Type::Number;
            t.text = m_text.mid(start, m_pos - start);
            // "12" becomes qlonglong 12 and "12.5" becomes double 12.5. The integer type lets + -
            // * stay integral in evaluateBinary. The lexer reads no sign; a minus is the unary
            // operator.
            if (isFloat)
                t.number = t.text.toDouble();
            else
                t.number = t.text.toLongLong();
            return t;
        }
        // Single quotes make a string literal. Double quotes make a quoted name, which the parser
        // accepts only as the field after "dataset.".
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++m_pos;
            QString value;
            for (;;) {
                if (m_pos >= m_text.size())
                    throw ReportError(QStringLiteral("Ausdruck \"%1\": Zeichenkette ohne Ende").arg(m_text));
                if (m_text[m_pos] == quote) {
                    // A doubled quote inside stands for one quote character, so 'it''s' yields
                    // it's.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                        value += quote;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            t.type = quote == QLatin1Char('\'') ? Token::Type::String : Token::Type::QuotedName;
            t.text = value;
            return t;
        }
        // Two-character operators are tried first, so "<=" is not split into "<" and "=".
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        t.type = Token::Type::Symbol;
        if (twoChar.contains(two)) {
            t.text = two;
            m_pos += 2;
            return t;
        }
        if (QStringLiteral("+-*/=<>()[],.").contains(c)) {
            t.text = c;
            ++m_pos;
            return t;
        }
        throw ReportError(QStringLiteral("Ausdruck \"%1\": unerwartetes Zeichen '%2'").arg(m_text, c));
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

// The inclusive range of argument counts a function accepts; parseCall checks it.
struct FunctionSpec
{
    int minArgs;
    int maxArgs;
};

// Keys are upper case and parseCall upper-cases the called name, so function names are
// case-insensitive. Aggregates are kept in a separate table.
const QHash<QString, FunctionSpec> &functions()
{
    static const QHash<QString, FunctionSpec> table = {
        {QStringLiteral("IIF"), {3, 3}},    {QStringLiteral("FORMAT"), {2, 2}}, {QStringLiteral("FORMATDATE"), {2, 2}},
        {QStringLiteral("ROUND"), {1, 2}},  {QStringLiteral("TRIM"), {1, 1}},   {QStringLiteral("UPPER"), {1, 1}},
        {QStringLiteral("LOWER"), {1, 1}},  {QStringLiteral("COPY"), {2, 3}},   {QStringLiteral("LENGTH"), {1, 1}},
        {QStringLiteral("NUM"), {1, 1}},    {QStringLiteral("STR"), {1, 1}},
    };
    return table;
}

// parseCall looks here before the function table. These calls become Aggregate nodes, whose values
// come from the EvalContext rather than from their arguments.
const QHash<QString, AggregateFunction> &aggregates()
{
    static const QHash<QString, AggregateFunction> table = {
        {QStringLiteral("SUM"), AggregateFunction::Sum}, {QStringLiteral("COUNT"), AggregateFunction::Count},
        {QStringLiteral("AVG"), AggregateFunction::Avg}, {QStringLiteral("MIN"), AggregateFunction::Min},
        {QStringLiteral("MAX"), AggregateFunction::Max},
    };
    return table;
}

// Recursive descent with one token of lookahead in m_token. Precedence rises from or, and, not,
// comparison, + -, * / mod div and unary minus to primaries; each level calls the next tighter
// one.
class Parser
{
public:
    // m_text is initialised before m_lexer binds a reference to it. Reading the first token here
    // makes m_token valid for parseAll.
    explicit Parser(const QString &text) : m_text(text), m_lexer(m_text) { advance(); }

    // Anything left after one complete expression is an error, e.g. "1 2" fails at "2".
    Expr parseAll()
    {
        Expr e = parseOr();
        if (m_token.type != Token::Type::End)
            fail(QStringLiteral("unerwartet: %1").arg(m_token.text));
        return e;
    }

private:
    // Every syntax message starts with the whole expression text, so the user can find the faulty
    // template field.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Ausdruck \"%1\": %2").arg(m_text, what));
    }
    void advance() { m_token = m_lexer.next(); }
    bool isSymbol(const char *s) const { return m_token.type == Token::Type::Symbol && m_token.text == QLatin1String(s); }
    // Keywords match case-insensitively, so AND, and and And are the same operator.
    bool isKeyword(const char *k) const
    {
        return m_token.type == Token::Type::Identifier && m_token.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
    void expectSymbol(const char *s)
    {
        if (!isSymbol(s))
            fail(QStringLiteral("'%1' erwartet").arg(QLatin1String(s)));
        advance();
    }

    Expr binary(const QString &op, Expr a, Expr b)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->name = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // Each level of brackets and each unary minus goes one level deeper; a template cannot make the
    // parser (or the evaluation of its tree) run out of stack.
    static constexpr int kMaxNesting = 100;
    // Scope guard for the depth counter. Depth is counted on entry to parseOr and for each NOT and
    // unary minus. Every bracket and every function argument passes through parseOr, and the
    // top-level expression already uses one level, so 99 nested brackets pass and the hundredth
    // fails.
    struct Nesting
    {
        explicit Nesting(Parser &parser)
            : p(parser)
        {
            if (++p.m_depth > kMaxNesting)
                p.fail(QStringLiteral("zu tief verschachtelt (mehr als %1 Ebenen)").arg(kMaxNesting));
        }
        ~Nesting() { --p.m_depth; }
        Parser &p;
    };

    // Left-associative: "a or b or c" becomes OR(OR(a, b), c).
    Expr parseOr()
    {
        const Nesting nesting(*this);
        Expr left = parseAnd();
        while (isKeyword("or")) {
            advance();
            left = binary(QStringLiteral("OR"), left, parseAnd());
        }
        return left;
    }
    // Binds tighter than or: "a or b and c" becomes OR(a, AND(b, c)).
    Expr parseAnd()
    {
        Expr left = parseNot();
        while (isKeyword("and")) {
            advance();
            left = binary(QStringLiteral("AND"), left, parseNot());
        }
        return left;
    }
    // NOT takes a comparison or another NOT, so "not a = b" negates the comparison, and "not not
    // x" nests two Unary nodes.
    Expr parseNot()
    {
        if (isKeyword("not")) {
            const Nesting nesting(*this);
            advance();
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->name = QStringLiteral("NOT");
            n->args = {parseNot()};
            return n;
        }
        return parseComparison();
    }
    // Accepts at most one comparison operator. In "a < b < c" the second "<" is left over and
    // parseAll reports it as unexpected.
    Expr parseComparison()
    {
        Expr left = parseAdditive();
        for (const char *op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (isSymbol(op)) {
                advance();
                return binary(QLatin1String(op), left, parseAdditive());
            }
        }
        return left;
    }
    // Left-associative: "10 - 3 - 2" is (10 - 3) - 2 = 5.
    Expr parseAdditive()
    {
        Expr left = parseMultiplicative();
        while (isSymbol("+") || isSymbol("-")) {
            const QString op = m_token.text;
            advance();
            left = binary(op, left, parseMultiplicative());
        }
        return left;
    }
    Expr parseMultiplicative()
    {
        Expr left = parseUnary();
        while (isSymbol("*") || isSymbol("/") || isKeyword("mod") || isKeyword("div")) {
            // mod and div are upper-cased, so the node names are "MOD" and "DIV", the spellings
            // evaluateBinary tests for.
            const QString op = m_token.text.toUpper();
            advance();
            left = binary(op, left, parseUnary());
        }
        return left;
    }
    // Unary minus binds tighter than *, so "-2 * 3" is (-2) * 3. Each extra minus nests one more
    // level against the depth limit.
    Expr parseUnary()
    {
        if (isSymbol("-")) {
            const Nesting nesting(*this);
            advance();
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->name = QStringLiteral("-");
            n->args = {parseUnary()};
            return n;
        }
        return parsePrimary();
    }
    Expr parsePrimary()
    {
        // A new node is a Literal by default, so numbers, strings and true/false only need
        // `literal` set.
        auto n = std::make_shared<ExprNode>();
        switch (m_token.type) {
        case Token::Type::Number:
            n->literal = m_token.number;
            advance();
            return n;
        case Token::Type::String:
            n->literal = m_token.text;
            advance();
            return n;
        case Token::Type::Symbol:
            // Round and square brackets both group, but the closing bracket must match the opening
            // one: "(1]" fails.
            if (isSymbol("(") || isSymbol("[")) {
                const char *close = isSymbol("(") ? ")" : "]";
                advance();
                Expr inner = parseOr();
                expectSymbol(close);
                return inner;
            }
            fail(QStringLiteral("unerwartet: %1").arg(m_token.text));
        case Token::Type::QuotedName:
            // A double-quoted name is only valid after "dataset.".
            fail(QStringLiteral("Name in Anführungszeichen ohne Datensatz: \"%1\"").arg(m_token.text));
        case Token::Type::End:
            fail(QStringLiteral("unvollständig"));
        case Token::Type::Identifier:
            break;
        }
        const QString ident = m_token.text;
        advance();
        // "ds.field" and 'ds."FIELD"' both become a Field node. The dataset name is kept as
        // written; the context resolves it.
        if (isSymbol(".")) {
            advance();
            if (m_token.type != Token::Type::Identifier && m_token.type != Token::Type::QuotedName)
                fail(QStringLiteral("Feldname nach \"%1.\" erwartet").arg(ident));
            n->kind = ExprNode::Kind::Field;
            n->name = ident;
            n->field = m_token.text;
            advance();
            return n;
        }
        // An identifier directly followed by "(" is a call; otherwise it is a boolean literal or a
        // variable resolved at evaluation.
        if (isSymbol("("))
            return parseCall(ident);
        const QString upper = ident.toUpper();
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            n->literal = upper == QLatin1String("TRUE");
            return n;
        }
        n->kind = ExprNode::Kind::Variable;
        n->name = ident;
        return n;
    }
    Expr parseCall(const QString &ident)
    {
        // Each argument is a full expression, and "()" gives no arguments.
        advance(); // (
        std::vector<Expr> args;
        if (!isSymbol(")")) {
            for (;;) {
                args.push_back(parseOr());
                if (isSymbol(",")) {
                    advance();
                    continue;
                }
                break;
            }
        }
        expectSymbol(")");
        auto n = std::make_shared<ExprNode>();
        const QString upper = ident.toUpper();
        if (auto a = aggregates().find(upper); a != aggregates().end()) {
            n->kind = ExprNode::Kind::Aggregate;
            n->aggregate = a.value();
            n->name = upper;
            const bool isCount = a.value() == AggregateFunction::Count;
            // COUNT takes no value and the others take one; each may add a band name: SUM(x),
            // SUM(x, 'Band'), COUNT(), COUNT('Band'). SUM('a') has only one argument, so 'a' is
            // its value, not a band.
            const size_t valueArgs = isCount ? 0 : 1;
            if (args.size() < valueArgs || args.size() > valueArgs + 1)
                fail(QStringLiteral("%1 erwartet %2").arg(upper, isCount ? QStringLiteral("([Band])") : QStringLiteral("(Wert[, Band])")));
            if (args.size() > valueArgs) {
                const Expr &band = args.back();
                // The band name must be a plain single-quoted literal. It is removed from args, so
                // args keep only the summed expression.
                if (band->kind != ExprNode::Kind::Literal || band->literal.metaType().id() != QMetaType::QString)
                    fail(QStringLiteral("%1: der Bandname steht in einfachen Anführungszeichen").arg(upper));
                n->aggregateBand = band->literal.toString();
                args.pop_back();
            }
            n->args = std::move(args);
            return n;
        }
        const auto f = functions().find(upper);
        if (f == functions().end())
            fail(QStringLiteral("unbekannte Funktion %1").arg(ident));
        // Counts are checked at parse time so evaluateCall can index its argument values without
        // bounds checks.
        if (int(args.size()) < f->minArgs || int(args.size()) > f->maxArgs)
            fail(QStringLiteral("falsche Anzahl Argumente für %1").arg(upper));
        n->kind = ExprNode::Kind::Call;
        n->name = upper;
        n->args = std::move(args);
        return n;
    }

    QString m_text;
    Lexer m_lexer;
    Token m_token;
    int m_depth = 0;
};

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray;
}
// Invalid and null variants are both null here.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
// Only these four types keep integer arithmetic; every other numeric type goes through double.
bool isInteger(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong;
}

// Null and blank text count as 0. Otherwise toNumber decides, and a value it rejects throws with
// `context` in the message.
double numberOf(const QVariant &v, const QString &context)
{
    if (isNull(v))
        return 0.0;
    if (auto n = toNumber(v))
        return *n;
    if (isText(v) && v.toString().trimmed().isEmpty())
        return 0.0;
    throw ReportError(QStringLiteral("Keine Zahl in \"%1\": %2").arg(context, v.toString()));
}

// Numeric comparison is used when one side is numeric and the other is numeric, null or
// convertible. Otherwise dates are compared when either side is a date and both convert. Otherwise
// the texts are compared case-sensitively, with null as an empty string, so null = '' holds.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNum = isNumeric(a), bNum = isNumeric(b);
    if ((aNum || bNum) && (aNum || isNull(a) || toNumber(a)) && (bNum || isNull(b) || toNumber(b))) {
        // A side without a number counts as 0, so a null compared with 0 is equal.
        const double x = toNumber(a).value_or(0.0), y = toNumber(b).value_or(0.0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ida = a.metaType().id(), idb = b.metaType().id();
    const bool aDate = ida == QMetaType::QDate || ida == QMetaType::QDateTime;
    const bool bDate = idb == QMetaType::QDate || idb == QMetaType::QDateTime;
    if (aDate || bDate) {
        const auto x = toDateTime(a), y = toDateTime(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    const QString x = isNull(a) ? QString() : a.toString(), y = isNull(b) ? QString() : b.toString();
    return x.compare(y);
}

QVariant evaluateBinary(const ExprNode &node, EvalContext &ctx)
{
    const QString &op = node.name;
    if (op == QLatin1String("AND"))
        return isTruthy(evaluate(*node.args[0], ctx)) && isTruthy(evaluate(*node.args[1], ctx));
    if (op == QLatin1String("OR"))
        return isTruthy(evaluate(*node.args[0], ctx)) || isTruthy(evaluate(*node.args[1], ctx));
    const QVariant a = evaluate(*node.args[0], ctx);
    const QVariant b = evaluate(*node.args[1], ctx);
    if (op == QLatin1String("="))  return compareValues(a, b) == 0;
    if (op == QLatin1String("<>")) return compareValues(a, b) != 0;
    if (op == QLatin1String("<"))  return compareValues(a, b) < 0;
    if (op == QLatin1String(">"))  return compareValues(a, b) > 0;
    if (op == QLatin1String("<=")) return compareValues(a, b) <= 0;
    if (op == QLatin1String(">=")) return compareValues(a, b) >= 0;
    // Any text operand turns + into concatenation of both display texts instead of arithmetic.
    if (op == QLatin1String("+") && (isText(a) || isText(b)))
        return displayText(a) + displayText(b);
    // When both sides are integers or null, + - * stay qlonglong, and null counts as 0 (7 - null =
    // 7).
    const bool ints = (isInteger(a) || isNull(a)) && (isInteger(b) || isNull(b));
    if (ints && (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*"))) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return op == QLatin1String("+") ? x + y : (op == QLatin1String("-") ? x - y : x * y);
    }
    // Everything else is done in double, division included: 7 / 2 = 3.5. DIV truncates toward zero
    // (-7 div 2 = -3). MOD keeps the sign of the dividend (-7 mod 2 = -1).
    const double x = numberOf(a, node.args[0]->sourceText), y = numberOf(b, node.args[1]->sourceText);
    if (op == QLatin1String("+")) return x + y;
    if (op == QLatin1String("-")) return x - y;
    if (op == QLatin1String("*")) return x * y;
    // The zero check covers /, DIV and MOD alike.
    if (y == 0.0)
        return QVariant();   // division by zero prints empty rather than "inf"
    if (op == QLatin1String("/")) return x / y;
    if (op == QLatin1String("DIV")) return qlonglong(std::trunc(x / y));
    return std::fmod(x, y);   // MOD
}

QVariant evaluateCall(const ExprNode &node, EvalContext &ctx)
{
    const QString &f = node.name;
    if (f == QLatin1String("IIF"))
        return isTruthy(evaluate(*node.args[0], ctx)) ? evaluate(*node.args[1], ctx) : evaluate(*node.args[2], ctx);
    std::vector<QVariant> v;
    for (const Expr &a : node.args)
        v.push_back(evaluate(*a, ctx));
    if (f == QLatin1String("FORMAT")) {
        // FORMAT of a null value gives empty text rather than a formatted zero.
        if (isNull(v[0]))
            return QString();
        return formatNumber(numberOf(v[0], node.args[0]->sourceText), v[1].toString());
    }
    if (f == QLatin1String("FORMATDATE")) {
        const auto dt = toDateTime(v[0]);
        // A value that is not a date is shown as its display text instead of failing.
        return dt ? formatDate(*dt, v[1].toString()) : displayText(v[0]);
    }
    if (f == QLatin1String("ROUND")) {
        if (isNull(v[0]))
            return QVariant();
        // ROUND multiplies by 10^digits, rounds half away from zero and divides again:
        // ROUND(3.14159, 2) gives round(314.159) = 314, then 3.14; ROUND(-2.5) gives -3.
        const int digits = v.size() > 1 ? v[1].toInt() : 0;
        const double factor = std::pow(10.0, digits);
        return std::round(numberOf(v[0], node.args[0]->sourceText) * factor) / factor;
    }
    if (f == QLatin1String("TRIM"))   return displayText(v[0]).trimmed();
    if (f == QLatin1String("UPPER"))  return displayText(v[0]).toUpper();
    if (f == QLatin1String("LOWER"))  return displayText(v[0]).toLower();
    // Counts UTF-16 code units of the display text.
    if (f == QLatin1String("LENGTH")) return qlonglong(displayText(v[0]).size());
    if (f == QLatin1String("STR"))    return displayText(v[0]);
    // Unlike numberOf, NUM never throws; text it cannot convert gives 0.
    if (f == QLatin1String("NUM"))    return toNumber(v[0]).value_or(0.0);
    if (f == QLatin1String("COPY")) {
        const QString s = displayText(v[0]);
        // COPY is 1-based, and starts below 1 count as 1: COPY('Report', 2, 3) is mid(1, 3) =
        // "epo". A negative length counts as 0.
        const int start = qMax(1, v[1].toInt()) - 1;
        return v.size() > 2 ? s.mid(start, qMax(0, v[2].toInt())) : s.mid(start);
    }
    throw ReportError(QStringLiteral("unbekannte Funktion %1").arg(f));
}

void setSourceTexts(ExprNode &node, const QString &text)
{
    node.sourceText = text;
}

} // namespace

Expr parseExpression(const QString &text)
{
    Parser parser(text);
    Expr e = parser.parseAll();
    // Only the root node receives the trimmed text. The const_cast is needed because Expr points
    // to a const node.
    setSourceTexts(const_cast<ExprNode &>(*e), text.trimmed());
    return e;
}

// Field, variable and aggregate values are delegated to the context; operators and functions are
// computed here.
QVariant evaluate(const ExprNode &node, EvalContext &context)
{
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.literal;
    case ExprNode::Kind::Field:
        return context.fieldValue(node.name, node.field);
    case ExprNode::Kind::Variable:
        return context.variableValue(node.name);
    case ExprNode::Kind::Aggregate:
        return context.aggregateValue(node);
    case ExprNode::Kind::Unary: {
        const QVariant v = evaluate(*node.args[0], context);
        if (node.name == QLatin1String("NOT"))
            return !isTruthy(v);
        // Unary minus keeps null as null and integers as qlonglong; any other value goes through
        // numberOf and may throw.
        if (isNull(v))
            return QVariant();
        if (isInteger(v))
            return -v.toLongLong();
        return -numberOf(v, node.sourceText);
    }
    case ExprNode::Kind::Binary:
        return evaluateBinary(node, context);
    case ExprNode::Kind::Call:
        return evaluateCall(node, context);
    }
    return QVariant();
}

// Pre-order, so an aggregate is pushed before the aggregates inside its arguments. A null Expr, as
// in a literal text part, adds nothing.
void collectAggregates(const Expr &expr, std::vector<const ExprNode *> &out)
{
    if (!expr)
        return;
    if (expr->kind == ExprNode::Kind::Aggregate)
        out.push_back(expr.get());
    for (const Expr &a : expr->args)
        collectAggregates(a, out);
}

// Case-insensitive match on Variable nodes anywhere in the tree; it stops at the first hit.
bool usesVariable(const Expr &expr, const QString &name)
{
    if (!expr)
        return false;
    if (expr->kind == ExprNode::Kind::Variable && expr->name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const Expr &a : expr->args) {
        if (usesVariable(a, name))
            return true;
    }
    return false;
}

// Splits text into literal runs and bracketed expressions: "Seite [Page]" gives the literal "Seite
// " and the expression Page. Adjacent literal characters are merged into one part.
std::vector<TextPart> parseTextTemplate(const QString &text)
{
    std::vector<TextPart> parts;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Only an opening "[[" is an escape; a ']' outside an expression stays literal text.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Find the matching ']' outside quotes.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == QLatin1Char('\'') || d == QLatin1Char('"'))
                quote = d;
            else if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']') && --depth == 0)
                break;
        }
        if (j >= text.size())
            throw ReportError(QStringLiteral("Text \"%1\": '[' ohne ']'").arg(text));
        if (!literal.isEmpty()) {
            parts.push_back({literal, nullptr});
            literal.clear();
        }
        // The expression is parsed without its enclosing brackets, and any syntax error surfaces
        // here, when the template is read.
        parts.push_back({QString(), parseExpression(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({literal, nullptr});
    return parts;
}

} // namespace wzx::reports
