// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Every statement of the master-data editors.
namespace wzx::MasterDataSql {

inline QString error() { return QStringLiteral("select * from ERROR"); }
inline QString einstellungen() { return QStringLiteral("select * from EINSTELLUNGEN"); }
inline QString qualitat() { return QStringLiteral("select * from QUALITAT"); }
inline QString werkslaenge() { return QStringLiteral("select * from WERKSLAENGE"); }
inline QString staerkeklasse() { return QStringLiteral("select * from STAERKEKLASSE"); }

} // namespace wzx::MasterDataSql
