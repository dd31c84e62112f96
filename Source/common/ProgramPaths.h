#pragma once
#include <QString>

namespace wzx {

// The program folder holds Database/WZXReader.mdb, Temp/, WZXReader.ini and the report templates.
// By default it is the folder of the running executable; --home DIR (tests, several databases)
// points it elsewhere. Every path ends in '/' where it names a folder.
class ProgramPaths
{
public:
    static void setProgramFolder(const QString &folder);
    static QString programFolder();
    static QString databasePath();       // programFolder + "Database/WZXReader.mdb"
    static QString tempFolder();         // programFolder + "Temp/"
    static QString settingsFilePath();   // programFolder + "WZXReader.ini"
};

inline QString ProgramFolder() { return ProgramPaths::programFolder(); }
inline QString DatabasePath() { return ProgramPaths::databasePath(); }

} // namespace wzx
