// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

namespace wzx {

// The command line of the window application, read before the application object exists: --help,
// --version and a wrong call are answered without a display (the manual page wzx-revizi(1) is made
// from this help text). Qt's own window-system options (-platform NAME, ...) are left to Qt.
struct AppCommandLine
{
    QString home;         // --home DIR: another program folder
    QString database;     // --database URL: a database file or a PostgreSQL server (data/DatabaseLocation.h)
    QString navigate;     // --navigate PATH: the tree path to start with
    QString screenshot;   // --screenshot FILE: the main window's picture for the documentation, then end
    QStringList files;    // WZXDAT files or archives to import after the start (the desktop's "Öffnen mit")
    bool help = false;
    bool version = false;
    QString error;        // German: what is wrong with the call; empty when it is right
};

// arguments[0] is the program.
AppCommandLine parseAppCommandLine(const QStringList &arguments);

// The text of --help, exit codes included.
QString appHelpText();

// Why FILE cannot take the picture of --screenshot (its folder is missing or cannot be written, or it
// names a folder), German; empty when it can.
QString screenshotTargetProblem(const QString &file);

} // namespace wzx
