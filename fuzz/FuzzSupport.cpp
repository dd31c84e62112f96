/*
 * Sets up what the fuzz targets share: one Qt application object, one temporary folder used as the
 * program folder, and one database built from the SQL scripts in it and opened through
 * TMainDataModule. Each piece is created on first use by a function-local static and then kept
 * until the process ends. scratchDataModule builds the database below scratchFolder and points the
 * program folder there before opening it. Every failure prints its reason and aborts, which a
 * fuzzer reports as a crash.
 */
#include "FuzzSupport.h"

#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "data/SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace wzx::fuzz {

void startApplication(bool paints)
{
    // Static because Qt requires argc and argv to stay valid for as long as the application object
    // lives.
    static int argc = 1;
    static char name[] = "wzx-fuzz";
    static char *argv[] = {name, nullptr};
    // A target calls this on every input, so only the first call creates the object.
    if (QCoreApplication::instance())
        return;
    // Non-fatal messages are dropped so that the fuzzer's output stays readable; a fatal one is
    // printed and then aborts.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
            std::abort();
        }
    });
    if (paints) {
        // Set before the application is constructed, because the platform plugin is chosen at
        // construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
}

namespace {
QTemporaryDir &folder()
{
    // One folder for the whole process; QTemporaryDir removes it, with everything written into it,
    // when the static is destroyed at exit.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString scratchFolder() { return folder().path() + QLatin1Char('/'); }

TMainDataModule &scratchDataModule()
{
    static TMainDataModule *module = [] {
        const QString root = scratchFolder();
        QDir().mkpath(root + QStringLiteral("Database"));
        QDir().mkpath(root + QStringLiteral("Temp"));
        QStringList sql;
        const QDir source(QStringLiteral(WZX_DATABASE_SQL_DIR));
        // The script paths are passed in name order.
        for (const QString &name : source.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            sql << source.filePath(name);
        QString error;
        if (!buildDatabaseFile(root + QStringLiteral("Database/WZXReader.mdb"), sql, &error)) {
            std::fprintf(stderr, "database: %s\n", qUtf8Printable(error));
            std::abort();
        }
        // Set before open, so the program folder is the scratch folder that holds the database
        // just built.
        ProgramPaths::setProgramFolder(root);
        auto *dm = new TMainDataModule;
        QString message;
        if (!dm->open(&message)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            std::abort();
        }
        // The scratch database needs no durability: without syncs and a journal file per run the target
        // spends its time in the import, not in the file system.
        QSqlQuery pragma(dm->database());
        pragma.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        pragma.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        return dm;
    }();
    return *module;
}

// Truncating means each input replaces the previous file of the same name; a short write aborts
// rather than fuzzing a partial input.
QString writeInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = scratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        std::abort();
    }
    return path;
}

} // namespace wzx::fuzz
