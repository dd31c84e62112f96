// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit codes of both programs, in one place: the programs return these values, their --help
// lists them from the tables below, and the manual pages are made from --help.
#include <QString>
#include <span>

namespace wzx {

enum ProgramExit : int {
    ExitOk = 0,
    ExitFailed = 1,            // the command ran and failed, or found something (see the command)
    ExitUsage = 2,             // wrong call, or the command could not run
    ExitDatabaseMissing = 3,   // the database could not be used: exitCodeFor in data/DatabaseDiagnosis.h
    ExitDatabaseInUse = 4,
    ExitDatabaseAccess = 5,    // cannot be read or written, or is open only for reading
    ExitDatabaseDamaged = 6,
};

struct ExitCodeText
{
    int code;
    const char *text;   // German, UTF-8
};

// The exit codes of wzx-revizi-cli (every command) and of the window program wzx-revizi.
std::span<const ExitCodeText> commandLineExitCodes();
std::span<const ExitCodeText> windowExitCodes();
// Those of the database (3 to 6), which every command that opens it shares.
std::span<const ExitCodeText> databaseExitCodes();

// The lines "  N  text" of a table, wrapped to 80 columns.
QString exitCodeLines(std::span<const ExitCodeText> codes);

} // namespace wzx
