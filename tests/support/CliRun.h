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

// Runs a built program with no input and no display (neither program may need one for what the tests
// ask of them: help texts, wrong calls, the command line's commands).
CliResult runProgram(const QString &program, const QStringList &arguments);

// Runs the built command-line program (path in $WZX_CLI) as "--home HOME ARGS...".
CliResult runCli(const QString &home, const QStringList &arguments);

} // namespace wzx::test
