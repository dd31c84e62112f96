// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CliRun.h"

#include <QProcess>

namespace wzx::test {

CliResult runCli(const QString &home, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(qEnvironmentVariable("WZX_CLI"), QStringList{QStringLiteral("--home"), home} + arguments);
    CliResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace wzx::test
