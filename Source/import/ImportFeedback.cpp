// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportFeedback.h"

#include "common/UserInteraction.h"

namespace wzx {

bool ImportFeedback::askImportFolder(const QString &question) { return AskQuestion(question); }
bool ImportFeedback::askReplaceDuplicate(const QString &question) { return AskQuestion(question); }
void ImportFeedback::showError(const QString &text) { ShowErrorMessage(text); }
void ImportFeedback::reportAlreadyImported(const QString &text) { ShowInformation(text); }
void ImportFeedback::showSummary(const QString &text) { ShowInformation(text); }
void ImportFeedback::showCancelled(const QString &text) { ShowInformation(text); }

} // namespace wzx
