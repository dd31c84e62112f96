// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

namespace wzx {

// Runs a step of a window's handler; an error it raises is shown with ShowErrorMessage, as the
// application's default error display would, and the window stays usable. Returns false then.
bool RunShowingErrors(const std::function<void()> &step);

} // namespace wzx
