// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppCommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace wzx {

AppCommandLine parseAppCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("WZX-Revizi: WZXDAT-Messdaten von Rundholz importieren, prüfen und auswerten.\n"
                       "Dateien auf der Kommandozeile werden nach dem Start importiert."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Programmordner DIR statt des Ordners des Programms."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption navigate(QStringLiteral("navigate"),
                                      QStringLiteral("Beim Start den Knoten PFAD des Baums zeigen, z. B. "
                                                     "\"Konfiguration.Stärkeklassen\"."),
                                      QStringLiteral("PFAD"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Bild des Hauptfensters als DATEI speichern, dann enden."),
                                        QStringLiteral("DATEI"));
    parser.addOptions({home, navigate, screenshot});
    parser.addPositionalArgument(QStringLiteral("DATEI"),
                                 QStringLiteral("WZXDAT-Dateien (*.xml) oder Archive (*.zip) zum Importieren."),
                                 QStringLiteral("[DATEI...]"));
    parser.process(arguments);   // --help, --version and wrong options end the program here
    AppCommandLine result;
    result.home = parser.value(home);
    result.navigate = parser.value(navigate);
    result.screenshot = parser.value(screenshot);
    for (const QString &file : parser.positionalArguments())
        result.files << QFileInfo(file).absoluteFilePath();
    return result;
}

} // namespace wzx
