// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/InboxSettings.h"

#include "common/SettingsFile.h"

namespace wzx {

// A missing file or key leaves the folders empty. value_or(false) turns a missing or non-numeric
// switch into off.
InboxSettings InboxSettings::read()
{
    InboxSettings settings;
    settings.inbox = readSettingsText("EINGANG").trimmed();
    settings.active = readSettingsSwitch("EINGANG_AKTIV").value_or(false);
    settings.archive = readSettingsText("ARCHIV").trimmed();
    settings.protocolPdf = readSettingsSwitch("EINGANG_PDF").value_or(false);
    return settings;
}

void InboxSettings::write() const
{
    // All four keys go in one write, and the switches are written as "1"/"0" so that read() gets
    // them back through readSettingsSwitch's number test.
    writeSettingsValues({{QStringLiteral("EINGANG"), inbox},
                         {QStringLiteral("EINGANG_AKTIV"), active ? QStringLiteral("1") : QStringLiteral("0")},
                         {QStringLiteral("ARCHIV"), archive},
                         {QStringLiteral("EINGANG_PDF"), protocolPdf ? QStringLiteral("1") : QStringLiteral("0")}});
}

} // namespace wzx
