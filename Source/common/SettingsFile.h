// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <optional>

namespace wzx {

// The three filter switches of the check view, kept in WZXReader.ini in the program folder under
// [EINSTELLUNGEN] as NURFEHLER, NURNVKA and ALLE ("1" or "0"); the import's size limits (InputFileCheck.h)
// in the same section.
struct CheckFilterSwitches
{
    bool nurFehler = false;
    bool nurNvKa = false;
    bool alle = false;
};

// True when the settings file exists. Each key that holds a whole number overwrites its switch in
// *switches (any number other than 0 counts as on); a missing or non-numeric key leaves it alone.
bool readCheckFilterSwitches(CheckFilterSwitches *switches);

// Writes all three keys, creating the file if needed.
void writeCheckFilterSwitches(const CheckFilterSwitches &switches);

// One key of the section, for callers that need a single switch: nullopt when the file or the key is
// missing or the value is not a whole number.
std::optional<bool> readSettingsSwitch(const char *key);
// One key holding a whole number; nullopt when the file or the key is missing or not a whole number.
std::optional<long long> readSettingsNumber(const char *key);
// One key as text (JOURNAL: "WAL" or "ROLLBACK"); a null string when the file or the key is missing.
QString readSettingsText(const char *key);

} // namespace wzx
