// "import [--duplicates ask|replace|skip] [--folder] PATH...": imports documents, folders and archives
// as one import run, as the window application's import does.
#include "cli/CliCommands.h"

#include "data/MainDataModule.h"
#include "import/ImportRun.h"

#include <QFileInfo>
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
    void showError(const QString &text) override { std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(text)); }
    void showSummary(const QString &) override {}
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

int usage()
{
    std::fprintf(stderr, "Aufruf: import [--duplicates ask|replace|skip] [--folder] PFAD...\n");
    return 2;
}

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
                return usage();
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            paths << a;
        }
    }
    if (paths.isEmpty())
        return usage();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "Nicht gefunden: %s\n", qUtf8Printable(path));
            return 2;
        }
    }
    TMainDataModule dataModule;
    if (!openDatabase(dataModule))
        return 2;
    TerminalImportFeedback feedback(mode);
    ImportRun run(dataModule, feedback);
    const bool committed = run.run([&] { run.ImportPaths(paths, folder); });
    if (!committed)
        return 1;
    if (!run.summaryText().isEmpty())
        std::printf("%s\n", qUtf8Printable(run.summaryText()));
    return 0;
}

const CommandRegistration registration(
    {QStringLiteral("import"), QStringLiteral("import [--duplicates ask|replace|skip] [--folder] PFAD..."),
     QStringLiteral("Importiert XML-Dateien, ZIP-Archive und Ordner als einen Import; die Zusammenfassung auf stdout."),
     runImport});

} // namespace

} // namespace wzx::cli
