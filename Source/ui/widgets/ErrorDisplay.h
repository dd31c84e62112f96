// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace wzx {

// Runs a step of a window's handler; an error it raises is shown with ShowErrorMessage, as the
// application's default error display would, and the window stays usable. Returns false then.
bool RunShowingErrors(const std::function<void()> &step);

// A slot for a user command (a button, a menu entry) that runs step through RunShowingErrors, so that
// no error travels through Qt's signal:  connect(action, &QAction::triggered, this, ShowingErrors([this] { Neu(); }));
template <typename Step>
auto ShowingErrors(Step step)
{
    return [step] { RunShowingErrors(step); };
}

} // namespace wzx
