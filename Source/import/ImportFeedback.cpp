// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportFeedback.h"

#include "common/UserInteraction.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace wzx {

bool ImportFeedback::askImportFolder(const QString &question) { return AskQuestion(question); }
bool ImportFeedback::askReplaceDuplicate(const QString &question) { return AskQuestion(question); }
void ImportFeedback::showError(const QString &text) { ShowErrorMessage(text); }
void ImportFeedback::reportAlreadyImported(const QString &text) { ShowInformation(text); }
void ImportFeedback::showSummary(const QString &text) { ShowInformation(text); }
void ImportFeedback::showCancelled(const QString &text) { ShowInformation(text); }

double RunProgress::fraction() const
{
    if (documents <= 0 || document <= 0)
        return 0;
    // Truckloads before the current one count as done, so the first truckload adds nothing.
    // Example: document 2 of 5 at truckload 3 of 4 gives (1 + 2/4) / 5 = 0.3.
    const double inDocument = truckloads > 0 ? double(std::max(truckload - 1, 0)) / truckloads : 0;
    // The clamp keeps the share at 1 when the document number runs past the count known so far.
    return std::clamp((document - 1 + inDocument) / documents, 0.0, 1.0);
}

QString RunProgress::text() const
{
    // The larger of the two numbers is shown as the total, so "Datei 6 von 5" never appears while
    // the count lags.
    QString t = QStringLiteral("Datei %1 von %2").arg(document).arg(std::max(documents, document));
    if (truckloads > 0)
        t += QStringLiteral(", Fuhre %1 von %2").arg(truckload).arg(truckloads);
    return t;
}

QString remainingTimeText(qint64 elapsedMs, double fractionDone)
{
    if (elapsedMs < 2000 || fractionDone < 0.02 || fractionDone >= 1)
        return QString();
    // Assumes the remaining share takes as long per unit as the share done. Example: 10 s spent
    // for 0.25 leaves 30 s.
    const double seconds = elapsedMs / 1000.0 * (1 - fractionDone) / fractionDone;
    if (seconds < 60) {
        // In steps of five seconds, at least five.
        const int rounded = std::max(5, int(std::lround(seconds / 5)) * 5);
        return rounded >= 60 ? QStringLiteral("noch etwa 1 Minute") : QStringLiteral("noch etwa %1 Sekunden").arg(rounded);
    }
    // Example: 90 s rounds half away from zero to 2 minutes.
    const int minutes = int(std::lround(seconds / 60));
    return minutes == 1 ? QStringLiteral("noch etwa 1 Minute") : QStringLiteral("noch etwa %1 Minuten").arg(minutes);
}

} // namespace wzx
