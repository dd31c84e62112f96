// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CliRun.h"

#include <QProcess>

namespace wzx::test {

CliResult runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));   // the command line chooses offscreen itself where it paints
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    CliResult result;
    // A generous bound: a sanitizer build imports a few hundred truckloads in tens of seconds, and many
    // times slower while the other tests run beside it.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("(the program did not finish within 300 s and was stopped)\n");
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err += QString::fromUtf8(process.readAllStandardError());
    return result;
}

CliResult runCli(const QString &home, const QStringList &arguments)
{
    return runProgram(qEnvironmentVariable("WZX_CLI"), QStringList{QStringLiteral("--home"), home} + arguments);
}

} // namespace wzx::test
