// SPDX-License-Identifier: GPL-3.0-or-later
// The template expression language and the German display of values, case by case.
#include "reports/engine/ReportError.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportValues.h"

#include <QtTest>

using namespace wzx::reports;

namespace {
// Fields and variables of a fixed row.
class Row : public EvalContext
{
public:
    QVariant fieldValue(const QString &dataset, const QString &field) override
    {
        // Dataset names match regardless of case, so "FRXA" and "frxA" both reach these fields.
        // Any other dataset throws a German ReportError, the same kind of error the report uses
        // for its own faults.
        if (dataset.compare(QLatin1String("frxA"), Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("Datensatz %1 ist nicht verfügbar").arg(dataset));
        // Field names are upper-cased before the compare, which is why both "fm" and "\"FM\""
        // resolve to 12,5.
        const QString f = field.toUpper();
        if (f == QLatin1String("FM")) return 12.5;
        if (f == QLatin1String("N")) return qlonglong(3);
        if (f == QLatin1String("TXT")) return QStringLiteral("Fi");
        if (f == QLatin1String("NUMTXT")) return QStringLiteral("7.25");
        // LEER is a null QVariant that still carries the string type. The rows below expect it to
        // act as 0 in arithmetic and to equal '' in a comparison.
        if (f == QLatin1String("LEER")) return QVariant(QMetaType(QMetaType::QString));
        // The date is a plain integer in yyyymmdd form; FORMATDATE is expected to read 20240131 as
        // 31.01.2024.
        if (f == QLatin1String("DATUM")) return qlonglong(20240131);
        throw ReportError(QStringLiteral("Feld %1 gibt es nicht").arg(field));
    }
    QVariant variableValue(const QString &name) override
    {
        // Only "Page" is known, and the compare is case-sensitive; any other name throws, as
        // STR(Page) in the data rows relies on.
        if (name == QLatin1String("Page")) return 3;
        throw ReportError(QStringLiteral("Variable %1 ist unbekannt").arg(name));
    }
    // No data row calls an aggregate, so a constant is enough here.
    QVariant aggregateValue(const ExprNode &) override { return 0; }
};
} // namespace

class TestReportExpressions : public QObject
{
    Q_OBJECT
private slots:
    void evaluates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("printed");
        QTest::newRow("field quoted") << "frxA.\"FM\"" << "12,5";
        QTest::newRow("field plain, any case") << "FRXA.fm" << "12,5";
        // Brackets group like parentheses: 3 * 2 = 6.
        QTest::newRow("brackets as parentheses") << "[frxA.N] * 2" << "6";
        // Multiplication and division bind tighter: 1 + 6 - 2 = 5.
        QTest::newRow("precedence") << "1 + 2 * 3 - 4 / 2" << "5";
        // The minus applies to the field before the addition: -3 + 1 = -2.
        QTest::newRow("unary minus") << "-frxA.N + 1" << "-2";
        // div truncates and mod gives the remainder: 3 + 1 = 4.
        QTest::newRow("integer division and mod") << "7 div 2 + 7 mod 2" << "4";
        // Division by zero gives a value that prints as empty text, not an error.
        QTest::newRow("division by zero prints nothing") << "1 / 0" << "";
        QTest::newRow("text joins") << "'Holzart ' + frxA.TXT" << "Holzart Fi";
        // With + a numeric text joins as text: "7.25" and 1 give "7.251". With * the same text is
        // read as 7.25 and gives 14,5.
        QTest::newRow("number text joins") << "frxA.NUMTXT + 1" << "7.251";
        QTest::newRow("number text computes") << "frxA.NUMTXT * 2" << "14,5";
        QTest::newRow("empty counts as zero") << "frxA.LEER * 2" << "0";
        // The compare is numeric: 7.25 > 10 is false, so the result is 'b'. Compared as text,
        // "7.25" would sort after "10".
        QTest::newRow("comparison numeric") << "IIF(frxA.NUMTXT > 10, 'a', 'b')" << "b";
        QTest::newRow("comparison text") << "IIF(frxA.TXT = 'Fi' and not (frxA.N <> 3), 'ja', 'nein')" << "ja";
        QTest::newRow("or short") << "IIF(frxA.LEER = '' or 1 = 2, 'leer', 'voll')" << "leer";
        // A doubled single quote inside a string stands for one quote.
        QTest::newRow("quote in text") << "'Fuhre ''A'''" << "Fuhre 'A'";
        // The pattern groups thousands with '.' and uses ',' for decimals; .891 rounds to ,89.
        QTest::newRow("format") << "FORMAT(1234567.891, '#,##0.00')" << "1.234.567,89";
        QTest::newRow("format optional digits") << "FORMAT(2.5, '0.0##')" << "2,5";
        // -0.004 rounds to zero and prints without a minus sign; the text after the pattern is
        // kept.
        QTest::newRow("format suffix") << "FORMAT(-0.004, '0.00 fm')" << "0,00 fm";
        QTest::newRow("format negative") << "FORMAT(-1234.5, '#,##0.0')" << "-1.234,5";
        QTest::newRow("date number") << "FORMATDATE(frxA.DATUM, 'dd.MM.yyyy')" << "31.01.2024";
        QTest::newRow("date words") << "FORMATDATE('2024-03-01', 'd. MMMM yyyy')" << "1. März 2024";
        // 2.345 is expected to round up to 2,35.
        QTest::newRow("round") << "ROUND(2.345, 2)" << "2,35";
        // COPY counts from 1: three characters from position 2 of "Buche" give "uch".
        QTest::newRow("copy") << "COPY('Buche', 2, 3)" << "uch";
        // TRIM runs before UPPER, then + joins the number 3 as text.
        QTest::newRow("text functions") << "UPPER(TRIM('  ki ')) + LENGTH('abc')" << "KI3";
        // NUM reads a decimal comma, and 'x' must add nothing, so the sum is 3,5.
        QTest::newRow("num of text") << "NUM('3,5') + NUM('x')" << "3,5";
        QTest::newRow("variable") << "'Seite ' + STR(Page)" << "Seite 3";
        // The sum is printed as 0,3, not with the binary rounding tail.
        QTest::newRow("sum noise") << "0.1 + 0.2" << "0,3";
    }
    void evaluates()
    {
        QFETCH(QString, expression);
        QFETCH(QString, printed);
        Row row;
        // Each row parses, evaluates against the fixed Row, and prints with no pattern.
        QCOMPARE(displayText(evaluate(*parseExpression(expression), row)), printed);
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        // The message column is matched as a substring of the error text; an empty message marks a
        // row that must parse.
        QTest::newRow("open string") << "'abc" << "Zeichenkette ohne Ende";
        QTest::newRow("unknown function") << "SYSTEM('ls')" << "unbekannte Funktion SYSTEM";
        QTest::newRow("arity") << "IIF(1, 2)" << "falsche Anzahl Argumente für IIF";
        QTest::newRow("quoted name alone") << "\"FM\"" << "Name in Anführungszeichen ohne Datensatz";
        QTest::newRow("band not quoted") << "SUM(1, Stamm)" << "der Bandname steht in einfachen Anführungszeichen";
        // Two operands without an operator between them fail at the second one.
        QTest::newRow("stray") << "1 2" << "unerwartet: 2";
        QTest::newRow("character") << "1 ; 2" << "unerwartetes Zeichen ';'";
        // Found by fuzzing: deep nesting ran the parser out of stack.
        QTest::newRow("deep unary minus") << QString(5000, QLatin1Char('-')) + "1" << "zu tief verschachtelt";
        QTest::newRow("deep brackets") << QString(5000, QLatin1Char('(')) + "1" << "zu tief verschachtelt";
        QTest::newRow("deep not") << QString("not ").repeated(5000) + "1" << "zu tief verschachtelt";
        // 90 brackets plus a unary minus stay within the depth limit, so this row must parse.
        QTest::newRow("90 levels are fine") << QString(90, QLatin1Char('(')) + "-1" + QString(90, QLatin1Char(')')) << "";
    }
    void rejects()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        // If parsing succeeds, only an empty message passes. If it throws, an empty message fails,
        // and the actual message is printed.
        try {
            parseExpression(expression);
            if (message.isEmpty())
                return;
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(!message.isEmpty() && e.message().contains(message), qPrintable(e.message()));
        }
    }

    void displaysValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("printed");
        // With no pattern a double prints without grouping, but with a decimal comma.
        QTest::newRow("double plain") << QVariant(1234.5) << "" << "1234,5";
        QTest::newRow("double pattern") << QVariant(1234.5) << "#,##0.00" << "1.234,50";
        // The pattern is applied only to doubles; integers and text print their digits unchanged.
        QTest::newRow("integer keeps digits") << QVariant(qlonglong(1234)) << "#,##0.00" << "1234";
        QTest::newRow("text keeps digits") << QVariant(QStringLiteral("123456")) << "#,##0.00" << "123456";
        // Null prints empty even when a pattern is given.
        QTest::newRow("null") << QVariant() << "0.00" << "";
        QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << "" << "02.01.2026";
        // A bool prints in German.
        QTest::newRow("bool") << QVariant(true) << "" << "Ja";
    }
    void displaysValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, pattern);
        QFETCH(QString, printed);
        // Only the pattern part of DisplayFormat is filled.
        QCOMPARE(displayText(value, DisplayFormat{pattern, QString()}), printed);
    }

    void textTemplates()
    {
        // "[[" is a literal bracket, so " von [x] " stays text. The ']' inside the quoted string
        // does not close the IIF expression. The result is four parts: text, Page, text, IIF.
        const auto parts = parseTextTemplate(QStringLiteral("Seite [Page] von [[x] [IIF(1 = 1, ']', 'n')]"));
        QCOMPARE(int(parts.size()), 4);
        QCOMPARE(parts[0].literal, QStringLiteral("Seite "));
        QCOMPARE(parts[1].expr->name, QStringLiteral("Page"));
        QCOMPARE(parts[2].literal, QStringLiteral(" von [x] "));
        QCOMPARE(parts[3].expr->name, QStringLiteral("IIF"));
        // A bracket that is never closed makes the whole template fail.
        QVERIFY_THROWS_EXCEPTION(ReportError, parseTextTemplate(QStringLiteral("offen [Page")));
    }
};

// The expression tests need no GUI application object.
QTEST_GUILESS_MAIN(TestReportExpressions)
#include "tst_report_expressions.moc"
