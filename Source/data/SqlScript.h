// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace wzx {

// Creates a new SQLite file at path and runs the SQL files in the given order into it, in one
// transaction, then the steps that need code (the class views) and the planner statistics.
// Used by the build for the delivered database and by tests for fresh databases.
bool buildDatabaseFile(const QString &path, const QStringList &sqlFiles, QString *error);

} // namespace wzx
