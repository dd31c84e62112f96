#include "common/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace wzx {

namespace {
QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

QString withSeparator(QString folder)
{
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

void ProgramPaths::setProgramFolder(const QString &folder)
{
    overriddenFolder() = folder.isEmpty() ? QString() : withSeparator(folder);
}

QString ProgramPaths::programFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return withSeparator(QCoreApplication::applicationDirPath());
}

QString ProgramPaths::databasePath() { return programFolder() + QStringLiteral("Database/WZXReader.mdb"); }
QString ProgramPaths::tempFolder() { return programFolder() + QStringLiteral("Temp/"); }
QString ProgramPaths::settingsFilePath() { return programFolder() + QStringLiteral("WZXReader.ini"); }

} // namespace wzx
