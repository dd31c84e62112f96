// SPDX-License-Identifier: GPL-3.0-or-later
// wzx-revizi-cli: the headless program on the same core as the window application.
#include "cli/CliCommands.h"
#include "import/LocalFileName.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// The terminal gets the program's own messages only: Qt's warnings about the platform (an unset
// XDG_RUNTIME_DIR, fonts, the offscreen plug-in) are dropped; Qt's critical errors still come through.
void terminalMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    (void)context;
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    if (type == QtFatalMsg)
        std::abort();
}
} // namespace

int main(int argc, char **argv)
{
    // Commands that render reports need fonts and painting: a GUI application without a display
    // (offscreen unless a platform is given). The others stay a plain core application.
    qInstallMessageHandler(terminalMessages);
    std::unique_ptr<QCoreApplication> app;
    if (wzx::cli::commandPaints(argc, argv)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("wzx-revizi-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WZX_VERSION));
    // The arguments by their bytes: a file name that is not UTF-8 is opened all the same.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << wzx::decodeLocalFileName(QByteArray(argv[i]));
    return wzx::cli::run(arguments);
}
