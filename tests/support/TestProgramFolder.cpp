// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestProgramFolder.h"

#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"

#include <QDir>
#include <QFile>

namespace wzx::test {

TestProgramFolder::TestProgramFolder()
{
    // When the temporary directory could not be made, m_valid stays false and nothing is copied or
    // changed.
    if (!m_dir.isValid())
        return;
    const QString root = path();
    QDir().mkpath(root + QStringLiteral("Database"));
    QDir().mkpath(root + QStringLiteral("Temp"));
    // Validity rests on the database copy alone; the permissions make the copy writable whatever
    // mode the built file had.
    m_valid = QFile::copy(builtProgramFolder() + QStringLiteral("Database/WZXReader.mdb"),
                          root + QStringLiteral("Database/WZXReader.mdb"));
    QFile::setPermissions(root + QStringLiteral("Database/WZXReader.mdb"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Templates and other files of the program folder, so printing finds them.
    const QDir built(builtProgramFolder());
    // Only plain files at the top of the built folder, executables left out; subfolders are not
    // copied.
    for (const QString &name : built.entryList(QDir::Files)) {
        if (!QFileInfo(built.filePath(name)).isExecutable())
            QFile::copy(built.filePath(name), root + name);
    }
    ProgramPaths::setProgramFolder(root);
}

TestProgramFolder::~TestProgramFolder()
{
    // The module is closed while the program folder still points here, so it never runs against an
    // empty one.
    m_module.reset();
    ProgramPaths::setProgramFolder(QString());
}

QString TestProgramFolder::path() const { return m_dir.path() + QLatin1Char('/'); }
QString TestProgramFolder::databasePath() const { return path() + QStringLiteral("Database/WZXReader.mdb"); }

TMainDataModule *TestProgramFolder::openDataModule()
{
    // The old module is closed first, so two modules never hold the same file at once.
    m_module.reset();
    // Another folder made and gone meanwhile (a test's own) may have moved the process's program folder.
    ProgramPaths::setProgramFolder(path());
    m_module = std::make_unique<TMainDataModule>();
    QString message;
    // The reason goes to the test log and the caller gets null.
    if (!m_module->open(&message)) {
        qWarning("%s", qUtf8Printable(message));
        m_module.reset();
    }
    return m_module.get();
}

void TestProgramFolder::closeDataModule() { m_module.reset(); }

QString TestProgramFolder::dataFile(const QString &relativePath)
{
    return QStringLiteral(WZX_TEST_DATA_DIR "/") + relativePath;
}

QString TestProgramFolder::builtProgramFolder() { return QStringLiteral(WZX_TEST_PROGRAM_DIR "/"); }

} // namespace wzx::test
