// wzx-revizi-cli: the headless program on the same core as the window application.
#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace {
// Printing to PDF lays out text with the font database, which needs a GUI application (on the
// offscreen platform, so the program stays headless); the other commands need none.
bool printsReport(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "report") == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (printsReport(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("wzx-revizi-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    return wzx::cli::run(QCoreApplication::arguments());
}
