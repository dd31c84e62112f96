// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session memory switched on for one test, in settings of its own: the user's own settings are
// neither read nor changed, and the memory is off again afterwards.
#include "common/UserSettings.h"

#include <QSettings>
#include <QTemporaryDir>

namespace wzx::test {

class SessionMemory
{
public:
    SessionMemory()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        UserSettings::setEnabled(true);
    }
    ~SessionMemory() { UserSettings::setEnabled(false); }
    SessionMemory(const SessionMemory &) = delete;
    SessionMemory &operator=(const SessionMemory &) = delete;

private:
    QTemporaryDir m_folder;
};

} // namespace wzx::test
