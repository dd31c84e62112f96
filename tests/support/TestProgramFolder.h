// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace wzx { class TMainDataModule; }

namespace wzx::test {

// A fresh program folder in a temporary directory with a copy of the delivered database (a real
// SQLite file), made the program folder of the process. openDataModule() opens it as the
// application would. Everything is removed when the object goes away.
class TestProgramFolder
{
public:
    TestProgramFolder();
    ~TestProgramFolder();

    bool isValid() const { return m_dir.isValid() && m_valid; }
    QString path() const;           // with trailing '/'
    QString databasePath() const;

    // Opens a data module on this folder's database; QVERIFY-friendly (null on failure).
    TMainDataModule *openDataModule();
    TMainDataModule *dataModule() const { return m_module.get(); }
    void closeDataModule();

    // A test document from tests/data/.
    static QString dataFile(const QString &relativePath);
    // The built program folder (templates, the delivered database).
    static QString builtProgramFolder();

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    std::unique_ptr<TMainDataModule> m_module;
};

} // namespace wzx::test
