// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file WZXReader.ini as a user or another program may have left it: the check view's
// switches and the import's limits read from arbitrary bytes, then written and read back.
#include "FuzzSupport.h"

#include "common/ProgramPaths.h"
#include "common/SettingsFile.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        wzx::fuzz::startApplication(false);
        wzx::ProgramPaths::setProgramFolder(wzx::fuzz::scratchFolder());
        return true;
    }();
    (void)ready;
    wzx::fuzz::writeInput(data, size, QStringLiteral("WZXReader.ini"));
    wzx::CheckFilterSwitches switches;
    const bool exists = wzx::readCheckFilterSwitches(&switches);
    if (!exists)
        __builtin_trap();   // the file was just written
    (void)wzx::readSettingsSwitch("NURFEHLER");
    (void)wzx::readSettingsNumber("MAXDATEIMB");
    (void)wzx::readSettingsNumber("MAXARCHIVMB");
    // What is written is read back the same, whatever else the file held.
    wzx::writeCheckFilterSwitches(switches);
    wzx::CheckFilterSwitches again{!switches.nurFehler, !switches.nurNvKa, !switches.alle};
    if (!wzx::readCheckFilterSwitches(&again) || again.nurFehler != switches.nurFehler
        || again.nurNvKa != switches.nurNvKa || again.alle != switches.alle)
        __builtin_trap();
    return 0;
}
