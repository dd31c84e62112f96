// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds its files: a writable program folder holds everything; the installed one
// (read-only, <prefix>/share/wzx-revizi) keeps each user's database, settings and Temp/ in the user's
// data folder, copies the delivered database there on the first start and never replaces it later.
#include "common/HomeFolder.h"
#include "common/ProgramPaths.h"
#include "common/UserSettings.h"
#include "grid/GridLayoutStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace wzx;

namespace {
// Parent folders are created first. An existing file is truncated, so the new content replaces it
// wholly.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// An unreadable or missing file yields an empty array, which compares unequal to any written
// content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each test builds a fresh imitation of an install prefix in a temporary folder. It has usr/bin
// for the executable, usr/share/wzx-revizi for delivered files and home/.local/share as the user's
// data folder.
class TestProgramPaths : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // m_share and m_userData end in '/' while m_bin does not, which is why the checks below add
    // '/' to m_bin.
    QString m_bin, m_share, m_userData;

private slots:
    void init()
    {
        // Replacing the unique_ptr removes the previous test's tree, so no file from an earlier
        // row is visible.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_bin = m_dir->filePath(QStringLiteral("usr/bin"));
        m_share = m_dir->filePath(QStringLiteral("usr/share/wzx-revizi")) + QLatin1Char('/');
        m_userData = m_dir->filePath(QStringLiteral("home/.local/share")) + QLatin1Char('/');
        QDir().mkpath(m_bin);
        // XDG_DATA_HOME redirects the user's data folder into the tree. In the installed layout
        // the data folder becomes m_userData + "wzx-revizi/".
        qputenv("XDG_DATA_HOME", m_userData.toUtf8());
    }

    void cleanup()
    {
        // The --home override and the environment are reset so that the next test derives its
        // layout from scratch.
        ProgramPaths::setProgramFolder(QString());
        qunsetenv("XDG_DATA_HOME");
    }

    void layoutFollowsWhereTheDatabaseLies_data()
    {
        QTest::addColumn<bool>("besideExecutable");
        QTest::addColumn<bool>("inShare");
        QTest::addColumn<bool>("installed");
        // The layout counts as installed only when the database lies in the share folder and not
        // beside the executable; a database beside the executable wins.
        QTest::newRow("build folder or copy") << true << false << false;
        QTest::newRow("copy beside an installed program") << true << true << false;
        QTest::newRow("installed") << false << true << true;
        QTest::newRow("nothing anywhere") << false << false << false;
    }

    void layoutFollowsWhereTheDatabaseLies()
    {
        QFETCH(bool, besideExecutable);
        QFETCH(bool, inShare);
        QFETCH(bool, installed);
        if (besideExecutable)
            writeFile(m_bin + QStringLiteral("/Database/WZXReader.mdb"), "own");
        if (inShare)
            writeFile(m_share + QStringLiteral("Database/WZXReader.mdb"), "delivered");
        // The layout is judged from the executable's folder. The share folder lies at
        // ../share/wzx-revizi from it.
        ProgramPaths::useLayoutOf(m_bin);
        QCOMPARE(ProgramPaths::isInstalledLayout(), installed);
        // For example, in the installed row the program folder is <tmp>/usr/share/wzx-revizi/ and
        // the data folder is <tmp>/home/.local/share/wzx-revizi/. In every other row both are
        // <tmp>/usr/bin/.
        const QString program = installed ? m_share : m_bin + QLatin1Char('/');
        const QString data = installed ? m_userData + QStringLiteral("wzx-revizi/") : program;
        QCOMPARE(ProgramPaths::programFolder(), program);
        QCOMPARE(ProgramPaths::dataFolder(), data);
        QCOMPARE(ProgramPaths::databasePath(), data + QStringLiteral("Database/WZXReader.mdb"));
        QCOMPARE(ProgramPaths::settingsFilePath(), data + QStringLiteral("WZXReader.ini"));
        QCOMPARE(ProgramPaths::tempFolder(), data + QStringLiteral("Temp/"));
        // The delivered database always lies under the program folder. Outside the installed
        // layout it is the same file as databasePath.
        QCOMPARE(ProgramPaths::deliveredDatabasePath(), program + QStringLiteral("Database/WZXReader.mdb"));
        // This succeeds in all four rows, even when no database exists anywhere.
        QVERIFY(ProgramPaths::provideUserDatabase());
        if (!installed)
            QVERIFY(!QFile::exists(m_userData + QStringLiteral("wzx-revizi")));
    }

    void firstStartCopiesTheDatabaseAndLaterPackagesNeverReplaceIt()
    {
        writeFile(m_share + QStringLiteral("Database/WZXReader.mdb"), "delivered 1");
        // The delivered file is read-only, as a package installs it. The copy must still be
        // writable by its owner, as checked below.
        QFile::setPermissions(m_share + QStringLiteral("Database/WZXReader.mdb"),
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        ProgramPaths::useLayoutOf(m_bin);
        const QString user = ProgramPaths::databasePath();
        // Before the first start, the user has no database of their own.
        QVERIFY(!QFile::exists(user));
        QString message;
        QVERIFY(ProgramPaths::provideUserDatabase(&message));
        QCOMPARE(readFile(user), QByteArray("delivered 1"));
        QVERIFY(QFileInfo(user).permissions() & QFileDevice::WriteOwner);

        // The user works with it; a newer package then brings another delivered database.
        writeFile(user, "the user's data");
        QFile::setPermissions(m_share + QStringLiteral("Database/WZXReader.mdb"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(m_share + QStringLiteral("Database/WZXReader.mdb"), "delivered 2");
        QVERIFY(ProgramPaths::provideUserDatabase(&message));
        QCOMPARE(readFile(user), QByteArray("the user's data"));
        // The user's file is kept, and no second or backup file appears beside it.
        QCOMPARE(QDir(QFileInfo(user).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("WZXReader.mdb")});
    }

    void failedCopyIsReportedAndLeavesNothing()
    {
        writeFile(m_share + QStringLiteral("Database/WZXReader.mdb"), "delivered");
        // The user's data folder cannot be made: a file stands where its parent folder should be.
        QDir().mkpath(QFileInfo(m_userData).absolutePath());
        // The data folder is removed and a file is written where it stood, so any folder below it
        // can no longer be made.
        QDir(m_userData).removeRecursively();
        writeFile(m_userData.chopped(1), "in the way");
        ProgramPaths::useLayoutOf(m_bin);
        QString message;
        // Failure returns false and fills the message with the German text, followed by the
        // database path in brackets.
        QVERIFY(!ProgramPaths::provideUserDatabase(&message));
        QCOMPARE(message, QStringLiteral("Die Datenbank konnte nicht angelegt werden.\n\n[")
                              + ProgramPaths::databasePath() + QStringLiteral("]"));
    }

    void homeOptionOverridesTheInstalledLayout()
    {
        writeFile(m_share + QStringLiteral("Database/WZXReader.mdb"), "delivered");
        ProgramPaths::useLayoutOf(m_bin);
        QVERIFY(ProgramPaths::isInstalledLayout());
        const QString home = m_dir->filePath(QStringLiteral("stick")) + QLatin1Char('/');
        // A folder given like --home takes precedence over the installed layout, even though the
        // share folder holds a database.
        ProgramPaths::setProgramFolder(home);
        QVERIFY(!ProgramPaths::isInstalledLayout());
        QCOMPARE(ProgramPaths::programFolder(), home);
        QCOMPARE(ProgramPaths::databasePath(), home + QStringLiteral("Database/WZXReader.mdb"));
        QCOMPARE(ProgramPaths::settingsFilePath(), home + QStringLiteral("WZXReader.ini"));
        QVERIFY(ProgramPaths::provideUserDatabase());
        // With a home folder, nothing is copied into it or into the user's data folder.
        QVERIFY(!QFile::exists(home + QStringLiteral("Database/WZXReader.mdb")));
        QVERIFY(!QFile::exists(m_userData + QStringLiteral("wzx-revizi")));
    }

    // With --home the grid layouts stay in that folder; otherwise (and in tests) they go to the user's
    // settings store.
    void gridLayoutsFollowTheHomeOption()
    {
        // The user-scope settings store is redirected into the temporary tree so that the test
        // never writes the real user settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->filePath(QStringLiteral("config")));
        const QString home = m_dir->filePath(QStringLiteral("stick")) + QLatin1Char('/');
        QDir().mkpath(home);
        const QList<TColumn> columns{TColumn::make(QStringLiteral("FF_ID"), QString(), 40)};
        setHomeFolder(home);
        // With a home folder set, grid layouts are stored in Rasterlayouts.ini inside that folder.
        QCOMPARE(layoutStoreFile(), home + QStringLiteral("Rasterlayouts.ini"));
        GridLayoutStore(QStringLiteral("Form"), QStringLiteral("Grid")).save(columns);
        QVERIFY(QSettings(home + QStringLiteral("Rasterlayouts.ini"), QSettings::IniFormat)
                    .contains(QStringLiteral("Form/Grid/FF_ID/Width/Width")));
        // Saving into the home folder left the redirected user settings store untouched.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("config/Veltra"))));
        ProgramPaths::setProgramFolder(m_dir->filePath(QStringLiteral("other")));
        // Changing the program folder clears the home folder, so the layout store falls back to
        // the user's settings.
        QVERIFY(layoutStoreFile().isEmpty());
        GridLayoutStore(QStringLiteral("Form"), QStringLiteral("Grid")).save(columns);
        QVERIFY(QSettings(QString::fromLatin1(GridLayoutStore::organisation()), QString::fromLatin1(GridLayoutStore::application()))
                    .contains(QStringLiteral("Form/Grid/FF_ID/Width/Width")));
    }

    // A window started on a folder of its own (--home: tests, a copy on a stick) keeps its session
    // memory there: it does not start in the view and filters another run left, nor change the user's.
    void sessionMemoryFollowsTheHomeOption()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->filePath(QStringLiteral("config")));
        const QString home = m_dir->filePath(QStringLiteral("session")) + QLatin1Char('/');
        QDir().mkpath(home);
        UserSettings::setEnabled(true);
        // The guard turns the settings off again even when a check below returns early.
        auto off = qScopeGuard([] { UserSettings::setEnabled(false); });
        // This value goes into the user's own store before any home folder is set.
        UserSettings::setLastTreePath(QStringLiteral("Import.Alle.WZXDAT-IND"));
        setHomeFolder(home);
        QCOMPARE(sessionStoreFile(), home + QStringLiteral("Sitzung.ini"));
        // The session file in the home folder is still empty, so nothing is carried over from the
        // user's store.
        QCOMPARE(UserSettings::lastTreePath(), QString());
        UserSettings::setLastTreePath(QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE"));
        QCOMPARE(UserSettings::lastTreePath(), QStringLiteral("Messprotokolle.Alle.WZXDAT-SAEGE"));
        ProgramPaths::setProgramFolder(m_dir->filePath(QStringLiteral("other")));
        // Back on the user's store, the value written at the start is still there, so the write
        // into the home folder did not reach it.
        QCOMPARE(UserSettings::lastTreePath(), QStringLiteral("Import.Alle.WZXDAT-IND"));
    }
};

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_program_paths.moc"
