#pragma once
#include <QStringList>

namespace wzx::cli {

// Parses the command line ("--home DIR COMMAND ARGS...") and runs the command; returns the exit code.
int run(const QStringList &arguments);

} // namespace wzx::cli
