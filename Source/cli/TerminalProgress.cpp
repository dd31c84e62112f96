// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalProgress.h"

#include <QString>
#include <cstdio>
#include <unistd.h>

namespace wzx::cli {

// Whether stderr is a terminal is decided once, here, and not checked again.
TerminalPrintProgress::TerminalPrintProgress()
    : m_terminal(::isatty(STDERR_FILENO) == 1)
{
}

PrintProgress TerminalPrintProgress::callback()
{
    // When stderr is redirected, an empty PrintProgress is returned, so no progress line is ever
    // drawn.
    if (!m_terminal)
        return {};
    return [this](int prepared, int written, int total) { show(prepared, written, total); };
}

void TerminalPrintProgress::show(int prepared, int written, int total)
{
    // total > 0 means pages are being written. The last page (written == total) bypasses the 200
    // ms limit, so the final count always shows.
    const bool last = total > 0 && written == total;
    // Updates come at most once per 200 ms, which is five a second. Calls in between are dropped.
    if (m_last.isValid() && m_last.elapsed() < 200 && !last)
        return;
    m_last.start();
    const QString text = total > 0 ? QStringLiteral("Seite %1 von %2 geschrieben ...").arg(written).arg(total)
                                   : QStringLiteral("Seite %1 vorbereitet ...").arg(prepared);
    // \r and clearing to the end of the line: the line is rewritten in place.
    std::fprintf(stderr, "\r%s\033[K", qUtf8Printable(text));
    std::fflush(stderr);
    m_shown = true;
}

void TerminalPrintProgress::finish()
{
    // The line break is written only after a progress line was shown, and m_shown is reset. If
    // finish is called and the destructor calls it again, only one newline appears.
    if (!m_shown)
        return;
    std::fprintf(stderr, "\n");
    m_shown = false;
}

} // namespace wzx::cli
