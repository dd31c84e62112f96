// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/HomeFolder.h"

#include "common/ProgramPaths.h"

namespace wzx {

namespace {
QString &homeFolder()
{
    static QString folder;   // as ProgramPaths spells it, with the trailing '/'
    return folder;
}
} // namespace

void setHomeFolder(const QString &folder)
{
    ProgramPaths::setProgramFolder(folder);
    homeFolder() = folder.isEmpty() ? QString() : ProgramPaths::programFolder();
}

namespace {
QString fileInHome(const QString &name)
{
    // A program folder set later by other means (tests) is not the home folder.
    const QString home = homeFolder();
    if (home.isEmpty() || ProgramPaths::programFolder() != home)
        return QString();
    return home + name;
}
} // namespace

QString sessionStoreFile() { return fileInHome(QStringLiteral("Sitzung.ini")); }

QString layoutStoreFile()
{
    // A program folder set later by other means (tests) is not the home folder.
    const QString home = homeFolder();
    if (home.isEmpty() || ProgramPaths::programFolder() != home)
        return QString();
    return home + QStringLiteral("Rasterlayouts.ini");
}

} // namespace wzx
