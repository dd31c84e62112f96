// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ImportFileDeletion.h"

#include "data/SqlRun.h"

#include <QSqlQuery>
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
    const int secureDelete = scalar(db, QStringLiteral("PRAGMA secure_delete")).toInt();
    execOrThrow(db, QStringLiteral("PRAGMA secure_delete=OFF"));
    const auto restore = [&] { QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete=%1").arg(secureDelete)); };
    try {
        execOrThrow(db, QStringLiteral("begin immediate"));
        try {
            for (const char *sql : kChildrenFirst)
                execOrThrow(db, QString::fromLatin1(sql), {{QStringLiteral("F"), fileId}});
            execOrThrow(db, QStringLiteral("commit"));
        } catch (...) {
            QSqlQuery(db).exec(QStringLiteral("rollback"));
            throw;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace wzx
