// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace wzx {

class TDataSource;
class TQuery;

// The two queries of the data module that the editors of company settings and error texts work on.
// They belong to the data module and outlive the windows, so changes that were neither saved nor
// cancelled stay pending until a window shows them again. Created and opened on first use.
//   ERROR_Query          "select * from ERROR": E_ID hidden and read-only, E_INTERN "Intern" (read-only),
//                        E_ERRORSTR "Fehler". A posted change reloads the error texts of the
//                        validation; a new row is never accepted.
//   EINSTELLUNGEN_Query  "select * from EINSTELLUNGEN", the one row of the company settings.
TQuery &ERROR_Query();
// A list window's own query on the data module's connection: named, with its statement, opened.
TQuery *openMasterDataQuery(const QString &name, const QString &sql);
TDataSource &ERROR_DS();
TQuery &EINSTELLUNGEN_Query();
TDataSource &EINSTELLUNGEN_DS();

} // namespace wzx
