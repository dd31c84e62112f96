// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the terminal: values read from documents or the database never reach a terminal as raw
// control characters (which could move the cursor, change the title or hide lines). Piped output is
// written unchanged.
#include <QString>
#include <cstdio>

namespace wzx::cli {

// Control characters other than tab and line feed as "\xNN" (C0, DEL and C1).
QString withoutControlCharacters(const QString &text);

// Writes UTF-8 text to the stream; to a terminal without control characters.
void writeText(std::FILE *stream, const QString &text);

} // namespace wzx::cli
