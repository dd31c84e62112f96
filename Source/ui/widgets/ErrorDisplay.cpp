// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ErrorDisplay.h"

#include "common/UserInteraction.h"

#include <exception>

namespace wzx {

// Only std::exception is caught. True: step finished; false: its message has been shown.
bool RunShowingErrors(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace wzx
