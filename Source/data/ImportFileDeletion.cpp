// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ImportFileDeletion.h"

#include "data/SqlRun.h"
#include "data/Transaction.h"

#include <QVariant>

namespace wzx {

namespace {
// The rows of the file, children first: deleted in this order, no cascade finds anything left to do.
const char *const kChildrenFirst[] = {
    "delete from NODEDATA where ND_N_ID in (select N_ID from NODE where N_FF_ID in "
    "(select FF_ID from WZXFILE where FF_FF_ID=:F))",
    "delete from NODE where N_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F)",
    "delete from XMLVERMESSSAGE where XVS_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F)",
    "delete from XMLVERMESSIND where XVI_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F)",
    "delete from PRUEFBEFUND where PB_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F)",
    "delete from PRUEFFUHRE where PF_FF_ID in (select FF_ID from WZXFILE where FF_FF_ID=:F)",
    "delete from WZXFILE where FF_FF_ID=:F",
};
} // namespace

void deleteImportFile(const QSqlDatabase &db, qint64 fileId)
{
    // Secure delete (on in Debian's SQLite) overwrites every freed cell; the file's rows are not secret.
    PragmaGuard secureDelete(db, "secure_delete", QStringLiteral("OFF"));
    TransactionGuard transaction(db);
    for (const char *sql : kChildrenFirst)
        execOrThrow(db, QString::fromLatin1(sql), {{QStringLiteral("F"), fileId}});
    transaction.commit();
}

} // namespace wzx
