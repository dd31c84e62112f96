// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the database may be written. A database made by a newer program version is open only for
// reading (SchemaVersion.h); every command that would write asks this one state, disables itself and
// says why with readOnlyDatabaseText().
#include <QString>

namespace wzx {

class TMainDataModule;

// The connection of dataModule is open only for reading (false when it is not open).
bool isReadOnly(const TMainDataModule &dataModule);
// The same for the live data module (MainDataModule()); false when there is none.
bool DatabaseReadOnly();
// Why nothing can be changed, for tool tips and messages (German).
QString readOnlyDatabaseText();

} // namespace wzx
