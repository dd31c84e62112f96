// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks' import caller: no questions asked (no folder, no duplicate replaced), errors on
// stderr, no summary.
#include "import/ImportFeedback.h"

#include <cstdio>

namespace wzx::bench {

class SilentFeedback : public ImportFeedback
{
public:
    bool answersAtOnce() const override { return true; }
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return false; }
    void showError(const QString &text) override { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }
    void showSummary(const QString &) override {}
};

} // namespace wzx::bench
