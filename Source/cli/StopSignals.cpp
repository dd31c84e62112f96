// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StopSignals.h"

namespace wzx::cli {

namespace {
// Only the handler writes it, so it is a volatile sig_atomic_t. A later signal overwrites an
// earlier one, and nothing in this file sets it back to 0.
volatile std::sig_atomic_t g_stopSignal = 0;
void noteStop(int signal) { g_stopSignal = signal; }
} // namespace

StopSignals::StopSignals()
{
    // The handlers that were in place before are kept in m_old so the destructor can restore each
    // one.
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        m_old[s] = std::signal(s, noteStop);
}

StopSignals::~StopSignals()
{
    for (const auto &[s, handler] : m_old)
        std::signal(s, handler);
}

int StopSignals::received() { return g_stopSignal; }

} // namespace wzx::cli
