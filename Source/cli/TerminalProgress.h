// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress line on stderr for long printouts: "Seite 120 vorbereitet ...", then "Seite 120 von 400
// geschrieben ...", rewritten in place at most five times a second. Only when stderr is a terminal;
// redirected output gets nothing of it.
#include "reports/data/PrintJobReport.h"

#include <QElapsedTimer>

namespace wzx::cli {

class TerminalPrintProgress
{
public:
    TerminalPrintProgress();
    ~TerminalPrintProgress() { finish(); }
    // Empty when stderr is not a terminal.
    PrintProgress callback();
    // Ends the line (before any other message).
    void finish();

private:
    void show(int prepared, int written, int total);
    bool m_terminal;
    bool m_shown = false;
    QElapsedTimer m_last;
};

} // namespace wzx::cli
