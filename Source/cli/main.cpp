// wzx-revizi-cli: the headless program on the same core as the window application.
#include "cli/CliCommands.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Printing to PDF lays out text with the font database, which needs a GUI application; the
    // offscreen platform keeps the program headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wzx-revizi-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    return wzx::cli::run(app.arguments());
}
