// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One statement of transaction control on the engine's own handle (data/Transaction.cpp, beside the
// guards that use the same path).
namespace wzx {

class Database;

// Runs "savepoint x", "release savepoint x", "rollback to savepoint x", "begin", "commit" or "rollback",
// also in a transaction a failed statement spoiled; throws SqlError. The text is the program's own,
// never outside text.
void runTransactionStatement(const Database &db, const char *sql);

} // namespace wzx
