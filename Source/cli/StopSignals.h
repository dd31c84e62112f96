// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT, SIGTERM and SIGHUP for the length of a command: instead of ending the program at once they
// set a flag that the command reads between two steps, so it ends with nothing half-done.
#include <csignal>
#include <map>

namespace wzx::cli {

class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The signal that asked to stop, or 0.
    static int received();

private:
    std::map<int, void (*)(int)> m_old;
};

} // namespace wzx::cli
