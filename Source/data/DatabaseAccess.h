// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the database may be written. A database made by a newer program version is open only for
// reading (SchemaVersion.h), and on a server the user's role may have read rights only; every command
// that would write asks this one state, disables itself and says why with readOnlyDatabaseText().
#include <QString>

namespace wzx {

class TMainDataModule;
class Database;

// On a server: the connection's role lacks a right the program's writing needs (insert, change and
// delete on the import tables and the master data), or the session is read-only (a standby, or
// default_transaction_read_only). False for a SQLite file.
bool serverRefusesWriting(const Database &db);

// The connection of dataModule is open only for reading (false when it is not open).
bool isReadOnly(const TMainDataModule &dataModule);
// The same for the live data module (MainDataModule()); false when there is none.
bool DatabaseReadOnly();
// Why nothing can be changed, for tool tips and messages (German): "Keine Berechtigung ..." on a server.
QString readOnlyDatabaseText();

} // namespace wzx
