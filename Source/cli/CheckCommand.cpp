// "check [--json] PATH...": reads and checks documents as the import does, into a scratch copy of the
// database, and prints what it found. The user's database is only read, never written.
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
#include "import/CheckReport.h"
#include "import/ImportRun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace wzx::cli {

namespace {

class StderrFeedback : public ImportFeedback
{
public:
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return true; }
    void showError(const QString &text) override { std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(text)); }
    void showSummary(const QString &) override {}
};

// A consistent copy of the database through SQLite's backup, the source opened read-only.
bool copyDatabase(const QString &from, const QString &to, QString *error)
{
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
              && sqlite3_open_v2(QFile::encodeName(to).constData(), &target,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup)
            sqlite3_backup_finish(backup);
    }
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(target ? target : source));
    sqlite3_close(source);
    sqlite3_close(target);
    return ok;
}

int runCheck(const QStringList &args)
{
    bool json = false;
    QStringList paths;
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (a.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "Aufruf: check [--json] PFAD...\n");
            return 2;
        } else
            paths << QFileInfo(a).absoluteFilePath();
    }
    if (paths.isEmpty()) {
        std::fprintf(stderr, "Aufruf: check [--json] PFAD...\n");
        return 2;
    }
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "Nicht gefunden: %s\n", qUtf8Printable(path));
            return 2;
        }
    }
    const QString database = DatabasePath();
    if (!QFileInfo(database).isFile()) {
        std::fprintf(stderr, "Datenbank nicht gefunden!\n\n[%s]\n", qUtf8Printable(database));
        return 2;
    }
    // The scratch program folder: its database, and the extraction folders of archives.
    QTemporaryDir scratch;
    QString error;
    if (!scratch.isValid() || !QDir().mkpath(scratch.filePath(QStringLiteral("Database")))
        || !copyDatabase(database, scratch.filePath(QStringLiteral("Database/WZXReader.mdb")), &error)) {
        std::fprintf(stderr, "Die Arbeitskopie der Datenbank kann nicht angelegt werden: %s\n", qUtf8Printable(error));
        return 2;
    }
    ProgramPaths::setProgramFolder(scratch.path() + QLatin1Char('/'));
    int result = 2;
    {
        TMainDataModule dataModule;
        if (!openDatabase(dataModule))
            return 2;
        StderrFeedback feedback;
        ImportRun run(dataModule, feedback);
        run.setDuplicateCheck(false);
        if (run.run([&] { run.ImportPaths(paths, false); })) {
            try {
                const CheckReport report = readCheckReport(dataModule.database(), run.runId());
                if (json)
                    std::fputs(QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented).constData(), stdout);
                else
                    std::fputs(qUtf8Printable(report.toText()), stdout);
                result = report.hasFindings() ? 1 : 0;
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
    }
    return result;
}

const CommandRegistration registration(
    {QStringLiteral("check"), QStringLiteral("check [--json] PFAD..."),
     QStringLiteral("Prüft XML-Dateien, ZIP-Archive und Ordner in einer Arbeitskopie der Datenbank; Exit 0 ohne "
                    "Befund, 1 mit Fehlern oder Kennzeichen NV/KA, 2 wenn die Prüfung nicht laufen konnte."),
     runCheck});

} // namespace

} // namespace wzx::cli
