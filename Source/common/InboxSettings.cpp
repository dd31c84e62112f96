// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/InboxSettings.h"

#include "common/SettingsFile.h"

namespace wzx {

InboxSettings InboxSettings::read()
{
    InboxSettings settings;
    settings.inbox = readSettingsText("EINGANG").trimmed();
    settings.active = readSettingsSwitch("EINGANG_AKTIV").value_or(false);
    settings.archive = readSettingsText("ARCHIV").trimmed();
    settings.protocolPdf = readSettingsSwitch("EINGANG_PDF").value_or(false);
    return settings;
}

} // namespace wzx
