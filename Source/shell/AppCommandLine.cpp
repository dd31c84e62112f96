// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppCommandLine.h"

#include "common/CommandLine.h"
#include "common/ExitCodes.h"

#include <QFileInfo>

namespace wzx {

namespace {
// One table serves both parsing and the help text, so an option added here is accepted and
// documented alike; an empty second field marks a switch without a value, and only help and
// version carry a one-letter form.
QList<CommandLineOption> appOptions()
{
    return {
        {QStringLiteral("help"), QString(), QStringLiteral("Diese Hilfe zeigen."), QLatin1Char('h')},
        {QStringLiteral("version"), QString(), QStringLiteral("Die Version zeigen."), QLatin1Char('v')},
        {QStringLiteral("home"), QStringLiteral("DIR"),
         QStringLiteral("Programmordner DIR statt des Ordners des Programms; die Rasterlayouts liegen dann auch dort."), {}},
        {QStringLiteral("database"), QStringLiteral("URL"),
         QStringLiteral("Diese Datenbank benutzen: eine Datei (PFAD oder sqlite:PFAD) oder ein PostgreSQL-Server "
                        "(postgresql://BENUTZER@HOST:PORT/DATENBANK, ohne Passwort)."), {}},
        {QStringLiteral("navigate"), QStringLiteral("PFAD"),
         QStringLiteral("Beim Start den Knoten PFAD des Baums zeigen, z. B. \"Konfiguration.Stärkeklassen\"."), {}},
        {QStringLiteral("screenshot"), QStringLiteral("DATEI"),
         QStringLiteral("Bild des Hauptfensters als DATEI speichern, dann enden."), {}},
    };
}
} // namespace

AppCommandLine parseAppCommandLine(const QStringList &arguments)
{
    // mid(1) drops arguments[0], the program itself, so only options and file names reach the
    // parser.
    const ParsedCommandLine line = parseCommandLine(arguments.mid(1), appOptions(), false, true);
    AppCommandLine result;
    result.error = line.error;
    result.help = line.isSet(QStringLiteral("help"));
    result.version = line.isSet(QStringLiteral("version"));
    result.home = line.value(QStringLiteral("home"));
    result.database = line.value(QStringLiteral("database"));
    result.navigate = line.value(QStringLiteral("navigate"));
    result.screenshot = line.value(QStringLiteral("screenshot"));
    // A given but empty --screenshot cannot name a file, so it becomes an error here; an error the
    // parser already found is kept instead.
    if (line.isSet(QStringLiteral("screenshot")) && result.screenshot.isEmpty() && result.error.isEmpty())
        result.error = QStringLiteral("Die Option „--screenshot“ braucht einen Dateinamen.");
    // Positional files are made absolute against the current folder at start, so "a.xml" called in
    // /home/u becomes /home/u/a.xml and stays that when imported later.
    for (const QString &file : line.positional)
        result.files << QFileInfo(file).absoluteFilePath();
    return result;
}

QString appHelpText()
{
    // Usage, description, the options from appOptions and the window exit codes are joined in this
    // order, so the help always matches what parseAppCommandLine accepts.
    return QStringLiteral("Aufruf: wzx-revizi [OPTIONEN] [DATEI...]\n\n"
                          "WZX-Revizi: WZXDAT-Messdaten von Rundholz importieren, prüfen und auswerten.\n"
                          "Dateien auf der Kommandozeile werden nach dem Start importiert: WZXDAT-Dateien\n"
                          "(*.xml) und ZIP-Archive (*.zip).\n\n")
           + optionsHelpText(appOptions()) + QStringLiteral("\nExit-Codes:\n") + exitCodeLines(windowExitCodes());
}

// Checks run from the target to its folder and stop at the first problem, returning an empty
// string only when all pass.
QString screenshotTargetProblem(const QString &file)
{
    const QFileInfo target(file);
    const QFileInfo folder(target.absolutePath());
    if (target.isDir())
        return QStringLiteral("%1 ist ein Ordner.").arg(file);
    if (!folder.isDir())
        return QStringLiteral("Der Ordner %1 existiert nicht.").arg(folder.filePath());
    // An existing file must itself be writable, since it will be replaced; a new file needs a
    // writable folder instead, and the message names whichever was checked.
    if (target.exists() ? !target.isWritable() : !folder.isWritable())
        return QStringLiteral("%1 kann nicht geschrieben werden (keine Schreibrechte).").arg(target.exists() ? file : folder.filePath());
    return QString();
}

} // namespace wzx
