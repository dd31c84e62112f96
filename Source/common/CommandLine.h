// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options of both programs' command lines, read and explained in German: "--name VALUE",
// "--name=VALUE", the short -h and -v, "--" before arguments that start with a dash. Wrong calls name
// what is wrong; help texts keep within 80 columns. Nothing here needs a display or an application.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace wzx {

struct CommandLineOption
{
    QString name;          // without dashes: "home"
    QString valueName;     // "DIR"; empty: a switch
    QString description;   // German, one sentence
    QChar shortName;       // 'h' for -h; null: none
};

struct ParsedCommandLine
{
    QMap<QString, QString> values;   // option name -> value ("" for a switch), the last one given
    QStringList positional;
    QString error;                   // German: what is wrong; empty when the line is right

    bool isSet(const QString &name) const { return values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
};

// Reads arguments (without the program's name). With stopAtFirstPositional, everything from the first
// argument that is no option on belongs to it (a command and its own arguments). Options of Qt's
// window system (-platform NAME, -style NAME, ...) are passed over, so that the application may read them.
ParsedCommandLine parseCommandLine(const QStringList &arguments, const QList<CommandLineOption> &options,
                                   bool stopAtFirstPositional, bool skipQtOptions = false);

// "Optionen:" and one entry per option, the descriptions wrapped beside the names.
QString optionsHelpText(const QList<CommandLineOption> &options);

// "head" with text wrapped to 80 columns from column indent: beside it when head leaves two blanks
// before that column, else on the next line; continuation lines start at column indent too.
QString wrappedEntry(const QString &head, const QString &text, int indent);

// A wrong call: the message and the line "„PROGRAM --help“ zeigt die Hilfe.".
QString usageErrorText(const QString &program, const QString &error);

} // namespace wzx
