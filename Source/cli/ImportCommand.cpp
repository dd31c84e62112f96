// SPDX-License-Identifier: GPL-3.0-or-later
// "import [--duplicates ask|replace|skip] [--folder] PATH...": imports documents, folders and archives
// as one import run, as the window application's import does.
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "import/ImportRun.h"
#include "import/LocalFileName.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace wzx::cli {

namespace {

enum class DuplicateMode { Ask, Replace, Skip };

// Status lines and messages on stderr; the duplicate question on the terminal when there is one.
class TerminalImportFeedback : public ImportFeedback
{
public:
    explicit TerminalImportFeedback(DuplicateMode mode)
        : m_mode(mode)
    {}

    bool askImportFolder(const QString &) override { return false; }
    // Only a person at the terminal takes time to answer; nobody is asked under the run's lock.
    bool answersAtOnce() const override { return m_mode != DuplicateMode::Ask || !isatty(STDIN_FILENO); }
    // The tests' meeting point of two programs: with WZX_IMPORT_HALT=vor-commit the run writes the file
    // WZX_IMPORT_HALT_MARKER when it has read everything and holds its lock, and waits until the file
    // is removed (ten minutes at most).
    void aboutToCommit() override
    {
        if (qgetenv("WZX_IMPORT_HALT") != "vor-commit")
            return;
        QFile marker(QString::fromLocal8Bit(qgetenv("WZX_IMPORT_HALT_MARKER")));
        if (!marker.open(QIODevice::WriteOnly))
            return;
        marker.write("vor-commit");
        marker.close();
        QElapsedTimer waited;
        waited.start();
        while (marker.exists() && waited.elapsed() < 600000)
            QThread::msleep(20);
    }
    bool askReplaceDuplicate(const QString &question) override
    {
        std::fprintf(stderr, "Frage: %s\n", qUtf8Printable(question));
        bool answer = false;
        if (m_mode == DuplicateMode::Replace) {
            answer = true;
        } else if (m_mode == DuplicateMode::Ask && isatty(STDIN_FILENO)) {
            std::fprintf(stderr, "[j = Ja, n = Nein] ");
            QTextStream in(stdin);
            const QString reply = in.readLine().trimmed().toLower();
            answer = reply == QLatin1String("j") || reply == QLatin1String("ja") || reply == QLatin1String("y");
        }
        std::fprintf(stderr, "-> %s\n", answer ? "Ja" : "Nein");
        return answer;
    }
    void showError(const QString &text) override
    {
        ++errors;
        std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(text));
    }
    // A file stored before is no failure: it is simply not imported twice.
    void reportAlreadyImported(const QString &text) override
    {
        std::fprintf(stderr, "Hinweis: %s\n", qUtf8Printable(text));
    }
    void showSummary(const QString &) override {}
    int errors = 0;   // files that could not be read or imported, and a failed run
    void setStatus(const QString &text, int panel) override
    {
        if (panel == 2 && !text.isEmpty())
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        else if (panel == 0 && text == QLatin1String("Unzip..."))
            std::fprintf(stderr, "Unzip...\n");
    }

private:
    DuplicateMode m_mode;
};


int runImport(const QStringList &args)
{
    DuplicateMode mode = DuplicateMode::Ask;
    bool folder = false;
    QStringList paths;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--folder")) {
            folder = true;
        } else if (a == QLatin1String("--duplicates") || a.startsWith(QLatin1String("--duplicates="))) {
            const QString value = a.contains(QLatin1Char('=')) ? a.section(QLatin1Char('='), 1)
                                                               : (i + 1 < args.size() ? args.at(++i) : QString());
            if (value == QLatin1String("ask"))
                mode = DuplicateMode::Ask;
            else if (value == QLatin1String("replace"))
                mode = DuplicateMode::Replace;
            else if (value == QLatin1String("skip"))
                mode = DuplicateMode::Skip;
            else
                return usageError(QStringLiteral("import"), QStringLiteral("--duplicates: ask, replace oder skip erwartet."));
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("import"), QStringLiteral("Unbekannte Option „%1“.").arg(a));
        } else {
            paths << a;
        }
    }
    if (paths.isEmpty())
        return usageError(QStringLiteral("import"), QStringLiteral("Es fehlt ein PFAD."));
    for (const QString &path : paths) {
        if (!localPathExists(path)) {
            std::fprintf(stderr, "Nicht gefunden: %s\n", qUtf8Printable(path));
            return 2;
        }
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return databaseExitCode(dataModule);
    if (!requireWritableDatabase(dataModule))
        return ExitDatabaseAccess;
    TerminalImportFeedback feedback(mode);
    ImportRun run(dataModule, feedback);
    const bool committed = run.run([&] { run.ImportPaths(paths, folder); });
    if (!committed)
        return ExitFailed;
    if (!run.summaryText().isEmpty())
        std::printf("%s\n", qUtf8Printable(run.summaryText()));
    // What could be read is imported; a file that could not be is still a failure for a script.
    return feedback.errors > 0 ? int(ExitFailed) : int(ExitOk);
}

const CommandRegistration registration(Command{
    .name = QStringLiteral("import"),
    .synopsis = QStringLiteral("import [--duplicates ask|replace|skip] [--folder] PFAD..."),
    .summary = QStringLiteral("Importiert XML-Dateien, ZIP-Archive und Ordner als einen Import; die Zusammenfassung auf stdout."),
    .details = QStringLiteral(
        "Optionen:\n"
        "  --duplicates ask|replace|skip  Antwort auf die Frage nach einer schon übernommenen Fuhre\n"
        "                                 (ask: am Terminal fragen, sonst Nein; Vorgabe ask)\n"
        "  --folder                       eine Datei steht für alle XML- und ZIP-Dateien ihres Ordners\n"
        "Exit-Codes:\n"
        "  0  alles importiert\n"
        "  1  eine Datei konnte nicht gelesen oder importiert werden (die übrigen sind importiert,\n"
        "     die Zusammenfassung wird ausgegeben), oder der Import wurde ganz zurückgenommen\n"
        "  2  falscher Aufruf, ein PFAD existiert nicht\n"
        "  5  auch: die Datenbank ist nur zum Lesen geöffnet (neuere Programmversion)\n"),
    .run = runImport});

} // namespace

} // namespace wzx::cli
