// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>

namespace wzx {

class TLogo_Form;
class TMainDataModule;

// The first step of the start: the data module shows the splash, waits, opens the database and loads
// the lookups. When the database cannot be opened it reports "Datenbank nicht gefunden!" with the
// path and returns null; the caller then ends the application. The splash stays open for the main
// window to free at the end of its creation.
std::unique_ptr<TMainDataModule> CreateMainDataModule(std::unique_ptr<TLogo_Form> *splash,
                                                      int splashMilliseconds = 1000);

} // namespace wzx
