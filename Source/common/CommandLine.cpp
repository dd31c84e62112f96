// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CommandLine.h"

namespace wzx {

namespace {
// Help text wraps at this width. Descriptions start at column 28 and continue there on each
// wrapped line.
constexpr int kColumns = 80;
constexpr int kDescriptionColumn = 28;

// Options that QGuiApplication and QApplication take off the command line themselves.
const char *const kQtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                                           "geometry", "qwindowgeometry", "qwindowicon", "qwindowtitle", "title",
                                           "name", "style", "stylesheet", "session", "qmljsdebugger"};
const char *const kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// Whether arg is one of Qt's own options; *takesValue when the next argument is its value.
bool isQtOption(const QString &arg, bool *takesValue)
{
    // One or two leading dashes are removed: "-platform offscreen" and "--platform=offscreen" both
    // give "platform".
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    // With an inline "=value", the next argument is not taken as the option's value.
    const bool inlineValue = name.contains(QLatin1Char('='));
    name = name.section(QLatin1Char('='), 0, 0);
    for (const char *option : kQtOptionsWithValue) {
        if (name == QLatin1String(option)) {
            *takesValue = !inlineValue;
            return true;
        }
    }
    for (const char *option : kQtSwitches) {
        if (name == QLatin1String(option)) {
            *takesValue = false;
            return true;
        }
    }
    return false;
}
} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments, const QList<CommandLineOption> &options,
                                   bool stopAtFirstPositional, bool skipQtOptions)
{
    ParsedCommandLine result;
    auto fail = [&result](const QString &error) {
        result.error = error;
        return result;
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Positional means anything after "--", a lone "-", or any text that does not start with
        // '-'.
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            result.positional << arg;
            // With stopAtFirstPositional, everything from the first positional on stays
            // positional, options included. "cmd --x" gives positional "cmd" and "--x" unparsed.
            if (stopAtFirstPositional) {
                result.positional << arguments.mid(i + 1);
                break;
            }
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const CommandLineOption *option = nullptr;
        QString value;
        bool hasInlineValue = false;
        if (arg.startsWith(QLatin1String("--"))) {
            // The name is the part before the first '=', and the value is everything after it:
            // "--out=a=b" gives name "out" and value "a=b".
            const QString name = arg.mid(2).section(QLatin1Char('='), 0, 0);
            hasInlineValue = arg.contains(QLatin1Char('='));
            value = arg.section(QLatin1Char('='), 1);
            for (const CommandLineOption &o : options) {
                // There is no break, so if two options share a name, the last one matches.
                if (o.name == name)
                    option = &o;
            }
        } else if (arg.size() == 2) {
            for (const CommandLineOption &o : options) {
                if (!o.shortName.isNull() && o.shortName == arg.at(1))
                    option = &o;
            }
        }
        if (!option) {
            bool takesValue = false;
            // Qt's own options are skipped, together with a separate value, so their values are
            // not taken as positionals.
            if (skipQtOptions && isQtOption(arg, &takesValue)) {
                if (takesValue)
                    ++i;
                continue;
            }
            return fail(QStringLiteral("Unbekannte Option „%1“.").arg(arg));
        }
        // A switch is stored with an empty value, so its presence as a key is what counts. A
        // repeated option keeps its last value.
        if (option->valueName.isEmpty()) {
            if (hasInlineValue)
                return fail(QStringLiteral("Die Option „--%1“ nimmt keinen Wert.").arg(option->name));
            result.values.insert(option->name, QString());
            continue;
        }
        if (!hasInlineValue) {
            // The next argument is taken as the value even if it starts with '-': "--out -x" sets
            // out to "-x".
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("Die Option „--%1“ braucht einen Wert (%2).").arg(option->name, option->valueName));
            value = arguments.at(++i);
        }
        result.values.insert(option->name, value);
    }
    return result;
}

QString wrappedEntry(const QString &head, const QString &text, int indent)
{
    QString result = head;
    int column = int(head.size());
    bool lineHasWord = false;
    // A head that would leave less than two spaces before the indent puts the description on the
    // next line. With indent 28, a 15-character head is padded to column 28, while a 27-character
    // head breaks first. An empty text never breaks.
    if (!head.trimmed().isEmpty() && column + 2 > indent && !text.isEmpty()) {
        result += QLatin1Char('\n');
        column = 0;
    }
    if (column < indent) {
        result += QString(indent - column, QLatin1Char(' '));
        column = indent;
    }
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word moves to a new line when it would pass column 80. The first word on a line is
        // always placed, so a word longer than the line overflows instead of being split.
        if (lineHasWord && column + 1 + word.size() > kColumns) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += int(word.size());
        lineHasWord = true;
    }
    // Each entry ends with a newline, so optionsHelpText can join them one after another.
    return result + QLatin1Char('\n');
}

QString optionsHelpText(const QList<CommandLineOption> &options)
{
    QString text = QStringLiteral("Optionen:\n");
    for (const CommandLineOption &o : options) {
        QString head = QStringLiteral("  ");
        if (!o.shortName.isNull())
            head += QStringLiteral("-%1, ").arg(o.shortName);
        head += QStringLiteral("--") + o.name;
        if (!o.valueName.isEmpty())
            head += QLatin1Char(' ') + o.valueName;
        text += wrappedEntry(head, o.description, kDescriptionColumn);
    }
    return text;
}

QString usageErrorText(const QString &program, const QString &error)
{
    // The error is followed by a pointer to "PROGRAM --help" on its own line.
    return error + QStringLiteral("\n„%1 --help“ zeigt die Hilfe.\n").arg(program);
}

} // namespace wzx
