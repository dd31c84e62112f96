// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

namespace wzx {

// The command line of the window application. --help and --version print and end the program
// (the manual page wzx-revizi(1) is made from this help text).
struct AppCommandLine
{
    QString home;         // --home DIR: another program folder
    QString navigate;     // --navigate PATH: the tree path to start with
    QString screenshot;   // --screenshot FILE: the main window's picture for the documentation, then end
    QStringList files;    // WZXDAT files or archives to import after the start (the desktop's "Öffnen mit")
};

AppCommandLine parseAppCommandLine(const QStringList &arguments);

} // namespace wzx
