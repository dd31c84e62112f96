// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace wzx::test {

// What one run of the built wzx-revizi-cli printed and returned.
struct CliResult
{
    int exitCode = -1;   // -1 when the program crashed or did not finish within a minute
    QString out;
    QString err;
};

// Runs the built command-line program (path in $WZX_CLI) as "--home HOME ARGS...", with no input.
CliResult runCli(const QString &home, const QStringList &arguments);

} // namespace wzx::test
