// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace wzx {

// --home DIR of both programs: DIR becomes the program folder that holds everything
// (ProgramPaths::setProgramFolder), and the window's grid layouts and session memory are kept there too.
void setHomeFolder(const QString &folder);

// The file of the grid layouts while the program folder is the one --home gave
// (DIR + "Rasterlayouts.ini"); empty otherwise: the user's settings store (GridLayoutStore).
QString layoutStoreFile();

// The file of the session memory (UserSettings) while the program folder is the one --home gave
// (DIR + "Sitzung.ini"): a program started on a folder of its own neither follows nor changes the
// session the user left (the last view, its filters); empty otherwise: the user's own settings.
QString sessionStoreFile();

} // namespace wzx
