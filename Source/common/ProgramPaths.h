// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace wzx {

// The program folder holds the report templates, the format reference and the delivered database
// Database/WZXReader.mdb; the data folder holds the database in use, Temp/ and WZXReader.ini.
//
// A writable program folder (the build folder, a copy on a share or a stick, --home DIR) is both:
// everything lives in it. The installed program (executables in <prefix>/bin, the rest in
// <prefix>/share/wzx-revizi, not writable by its users) keeps each user's files in the user's data
// folder (QStandardPaths::AppDataLocation of "wzx-revizi", e.g. ~/.local/share/wzx-revizi/); the
// first start copies the delivered database there. Every path ends in '/' where it names a folder.
class ProgramPaths
{
public:
    // --home DIR and tests: a writable program folder that holds everything; empty restores the default.
    static void setProgramFolder(const QString &folder);
    // Decides the layout as for an executable in executableFolder (the default is the running
    // program's folder): the folder itself when it holds Database/WZXReader.mdb, otherwise the
    // installed layout when ../share/wzx-revizi/ holds it, otherwise the folder itself.
    static void useLayoutOf(const QString &executableFolder);

    static QString programFolder();
    static QString dataFolder();
    static bool isInstalledLayout();

    static QString databasePath();            // dataFolder + "Database/WZXReader.mdb", or the chosen file
    // The database file chosen instead of the default (--database, WZX_DATABASE, DATENBANK in the ini:
    // data/DatabaseLocation.h); empty goes back to the default. setProgramFolder forgets it.
    static void setDatabaseFile(const QString &path);
    static bool hasChosenDatabaseFile();
    static QString deliveredDatabasePath();   // programFolder + "Database/WZXReader.mdb"
    static QString tempFolder();              // dataFolder + "Temp/"
    static QString settingsFilePath();        // dataFolder + "WZXReader.ini"

    // Installed layout: copies the delivered database to databasePath() when the user has none yet (not
    // for a chosen file: a missing one is reported, never made).
    // An existing database is never replaced. False with a German message when the copy failed;
    // true (and nothing done) in a writable program folder.
    static bool provideUserDatabase(QString *message = nullptr);
};

inline QString ProgramFolder() { return ProgramPaths::programFolder(); }
inline QString DatabasePath() { return ProgramPaths::databasePath(); }

} // namespace wzx
