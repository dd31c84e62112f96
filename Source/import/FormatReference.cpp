// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/FormatReference.h"

#include "common/ProgramPaths.h"
#include "import/FieldTables.h"

#include <QStringList>

namespace wzx {

QString FormatReferenceFileName() { return QStringLiteral("WZXDAT-Format.html"); }

// The two parts are joined as they are, with no separator added between them.
QString FormatReferencePath() { return ProgramPaths::programFolder() + FormatReferenceFileName(); }

namespace {
// Escapes first and turns line breaks into <br> afterwards; the other order would escape the
// inserted tags into visible text.
QString escaped(const QString &text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// Version numbers are major * 100 + minor: 101 is shown as 1.01.
QString versionText(int fromVersion)
{
    if (fromVersion <= 0)
        return QStringLiteral("alle");
    // The minor part is padded to two digits: 205 gives "2.05" and 110 gives "1.10"; 0 or less
    // means the field holds in every version.
    return QStringLiteral("%1.%2").arg(fromVersion / 100).arg(fromVersion % 100, 2, 10, QLatin1Char('0'));
}

QString anchor(FormatFamily family, NodeKind kind)
{
    // Prefixing the family keeps ids unique, since the same node names appear in both families'
    // sections; Sawmill with KA gives "WZXDAT-SAEGE-KA".
    return familyName(family) + QLatin1Char('-') + QLatin1String(nodeName(kind));
}

void appendNode(QStringList &html, FormatFamily family, NodeKind kind,
                const std::function<QString(const QString &)> &explanation)
{
    const QString name = QLatin1String(nodeName(kind));
    html << QStringLiteral("<h3 id=\"%1\">%2</h3>").arg(anchor(family, kind), name.toHtmlEscaped());
    if (const QString text = explanation(name); !text.isEmpty())
        html << QStringLiteral("<p class=\"explanation\">%1</p>").arg(escaped(text));
    // DN is left out because parentNode returns DN itself, which would make the node link to its
    // own heading.
    if (kind != NodeKind::DN)
        html << QStringLiteral("<p class=\"parent\">Enthalten in: <a href=\"#%1\">%2</a></p>")
                    .arg(anchor(family, parentNode(kind)), QLatin1String(nodeName(parentNode(kind))));
    const FieldTable table = FieldTableFor(kind, family);
    // A used node with an empty table, such as DS, K or VPRO, gets a note instead of a table.
    if (table.empty()) {
        html << QStringLiteral("<p>Gruppiert nur weitere Elemente; keine eigenen Felder.</p>");
        return;
    }
    html << QStringLiteral("<table><tr><th>Nr.</th><th>Feld</th><th>Pflicht</th><th>Typ</th><th>Länge</th>"
                           "<th>ab Version</th><th>Weitere Regeln</th><th>Erklärung</th></tr>");
    int number = 0;
    for (const FieldRule &rule : table) {
        const QString field = QLatin1String(rule.name);
        // The DN table carries DATEINAME with length 0, so its shown length comes from
        // DateinameLength: 32 for sawmill, 34 for industrial wood documents.
        const int length = (kind == NodeKind::DN && rule.use == FieldUse::FileName) ? DateinameLength(family)
                                                                                     : rule.length;
        // Dates and times show an exact length ("genau 8"), every other type a maximum ("bis 30").
        const bool exact = rule.type == FieldType::Date || rule.type == FieldType::Time;
        // The two single arg calls fill %1 (the class attribute of mandatory rows) and %2 (the
        // running number from 1); the multi-argument call then fills %3 to %9 in one pass.
        html << QStringLiteral("<tr%1><td class=\"num\">%2</td><td class=\"field\">%3</td><td>%4</td><td>%5</td>"
                               "<td class=\"num\">%6</td><td>%7</td><td>%8</td><td>%9</td></tr>")
                    .arg(rule.mandatory ? QStringLiteral(" class=\"mandatory\"") : QString())
                    .arg(++number)
                    .arg(field.toHtmlEscaped(), rule.mandatory ? QStringLiteral("ja") : QStringLiteral("nein"),
                         fieldTypeName(rule.type).toHtmlEscaped(),
                         exact ? QStringLiteral("genau %1").arg(length) : QStringLiteral("bis %1").arg(length),
                         versionText(rule.fromVersion), escaped(describeFieldRule(rule)), escaped(explanation(field)));
    }
    html << QStringLiteral("</table>");
}
} // namespace

QString BuildFormatReferenceHtml(const std::function<QString(const QString &)> &explanation)
{
    // The page is collected line by line and joined with newlines at the end, with a trailing
    // newline added.
    QStringList html;
    html << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html lang=\"de\"><head><meta charset=\"utf-8\">")
         << QStringLiteral("<title>WZXDAT – Formatbeschreibung</title>")
         << QStringLiteral(
                "<style>body{font-family:sans-serif;margin:2em;color:#222}h1{color:#2f5d3a}"
                "h2{border-bottom:2px solid #2f5d3a;padding-bottom:.2em;margin-top:2em}"
                "table{border-collapse:collapse;margin-bottom:1.5em}th,td{border:1px solid #bbb;padding:.25em .5em;"
                "vertical-align:top;text-align:left}th{background:#e8efe6}td.num{text-align:right}"
                "td.field{font-family:monospace;white-space:nowrap}tr.mandatory td.field{font-weight:bold}"
                ".explanation{font-style:italic}.parent{font-size:90%;color:#555}</style></head><body>")
         << QStringLiteral("<h1>WZXDAT – Formatbeschreibung</h1>")
         << QStringLiteral(
                "<p>Diese Seite beschreibt die Knoten und Felder der WZXDAT-Dateien, wie WZX-Revizi sie beim "
                "Import prüft: Pflichtfelder, Datentyp, Länge, die Formatversion, ab der ein Feld gilt, und weitere "
                "Regeln. Pflichtfelder sind fett gesetzt. Datum: JJJJMMTT, Zeit: HHMMSS; Zahlen mit Komma oder "
                "Punkt. Die Werte „NV“ und „KA“ gelten als Kennzeichen und werden gezählt.</p>");
    // Only the two real families get sections; Undecided has no name to show.
    const FormatFamily families[] = {FormatFamily::Sawmill, FormatFamily::IndustrialWood};
    html << QStringLiteral("<ul>");
    // First an index: per family one item linking every node that family uses, in allNodeKinds
    // order, to the same anchors the sections set.
    for (FormatFamily family : families) {
        html << QStringLiteral("<li><a href=\"#%1\">%1</a>:").arg(familyName(family));
        QStringList links;
        for (NodeKind kind : allNodeKinds()) {
            if (nodeUsedBy(kind, family))
                links << QStringLiteral("<a href=\"#%1\">%2</a>").arg(anchor(family, kind), QLatin1String(nodeName(kind)));
        }
        html << links.join(QStringLiteral(", ")) << QStringLiteral("</li>");
    }
    html << QStringLiteral("</ul>");
    // Then one section per family with its used nodes in the same order, so each index link and
    // each parent link has its target.
    for (FormatFamily family : families) {
        html << QStringLiteral("<h2 id=\"%1\">%1</h2>").arg(familyName(family));
        for (NodeKind kind : allNodeKinds()) {
            if (nodeUsedBy(kind, family))
                appendNode(html, family, kind, explanation);
        }
    }
    html << QStringLiteral("</body></html>");
    return html.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace wzx
