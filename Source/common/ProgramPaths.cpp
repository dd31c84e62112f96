// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace wzx {

namespace {
const QString kDatabase = QStringLiteral("Database/WZXReader.mdb");

struct Layout
{
    QString programFolder;   // empty: not decided yet
    QString dataFolder;      // empty: the program folder
    QString databaseFile;    // empty: dataFolder + kDatabase
};

Layout &layout()
{
    static Layout current;
    return current;
}

QString withSeparator(QString folder)
{
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The user's data folder of the installed program; both programs share it.
QString userDataFolder()
{
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/wzx-revizi"));
}

const Layout &currentLayout()
{
    if (layout().programFolder.isEmpty())
        ProgramPaths::useLayoutOf(QCoreApplication::applicationDirPath());
    return layout();
}
} // namespace

void ProgramPaths::setProgramFolder(const QString &folder)
{
    layout() = Layout{folder.isEmpty() ? QString() : withSeparator(folder), QString(), QString()};
}

void ProgramPaths::useLayoutOf(const QString &executableFolder)
{
    const QString own = withSeparator(executableFolder);
    const QString installed = withSeparator(own + QStringLiteral("../share/wzx-revizi"));
    if (!QFileInfo(own + kDatabase).isFile() && QFileInfo(installed + kDatabase).isFile())
        layout() = Layout{installed, QStringLiteral("?"), QString()};   // the user folder is looked up at each use
    else
        layout() = Layout{own, QString(), QString()};
}

QString ProgramPaths::programFolder() { return currentLayout().programFolder; }

bool ProgramPaths::isInstalledLayout() { return !currentLayout().dataFolder.isEmpty(); }

QString ProgramPaths::dataFolder()
{
    // Looked up at each use, so that a changed HOME or XDG_DATA_HOME (tests) takes effect.
    return isInstalledLayout() ? userDataFolder() : programFolder();
}

QString ProgramPaths::databasePath()
{
    const QString chosen = layout().databaseFile;
    return chosen.isEmpty() ? dataFolder() + kDatabase : chosen;
}

void ProgramPaths::setDatabaseFile(const QString &path)
{
    currentLayout();
    layout().databaseFile = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool ProgramPaths::hasChosenDatabaseFile() { return !layout().databaseFile.isEmpty(); }
QString ProgramPaths::deliveredDatabasePath() { return programFolder() + kDatabase; }
QString ProgramPaths::tempFolder() { return dataFolder() + QStringLiteral("Temp/"); }
QString ProgramPaths::settingsFilePath() { return dataFolder() + QStringLiteral("WZXReader.ini"); }

bool ProgramPaths::provideUserDatabase(QString *message)
{
    if (!isInstalledLayout() || hasChosenDatabaseFile())
        return true;
    const QString target = databasePath();
    if (QFileInfo::exists(target))
        return true;
    const QString folder = QFileInfo(target).absolutePath();
    // QFile::copy writes through a temporary file and never replaces an existing target, so an
    // interrupted first start leaves no half database behind and a user's database is never lost.
    if (!QDir().mkpath(folder) || !QFile::copy(deliveredDatabasePath(), target)) {
        if (message)
            *message = QStringLiteral("Die Datenbank konnte nicht angelegt werden.\n\n[%1]").arg(target);
        return false;
    }
    // The delivered file is read-only for users; the user's copy must be writable for its owner.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    return true;
}

} // namespace wzx
