// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QSqlError;

namespace wzx {

// The text of a statement the database engine refused: a German sentence of what failed, chosen by
// the engine's result code, then the engine's own message and the statement as detail for whoever
// has to look deeper. The engine speaks English; the user reads the first line.
QString sqlFailureMessage(int sqliteResultCode, const QString &engineMessage, const QString &sql = {});
// The same for an error reported through Qt's SQL driver.
QString sqlFailureMessage(const QSqlError &error, const QString &sql = {});

} // namespace wzx
