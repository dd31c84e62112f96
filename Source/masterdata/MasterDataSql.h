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
// The classes beside the one being edited (a new row has no key yet: all of them).
inline QString otherStaerkeklassen()
{
    return QStringLiteral("select STK_NAME, STK_VON, STK_BIS from STAERKEKLASSE where :STK_ID is null or STK_ID<>:STK_ID");
}

} // namespace wzx::MasterDataSql
