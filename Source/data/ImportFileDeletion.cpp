// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ImportFileDeletion.h"

#include "data/SqlRun.h"
#include "data/Transaction.h"

#include <QLocale>
#include <QStringList>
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

QString deleteImportFileQuestion(const QSqlDatabase &db, qint64 fileId)
{
    const QVariantMap file{{QStringLiteral("F"), fileId}};
    const QString name = scalar(db, QStringLiteral("select FF_FILENAME from WZXFILE where FF_ID=:F"), file).toString();
    const qint64 truckloads
        = scalar(db, QStringLiteral("select count(1) from WZXFILE where FF_FF_ID=:F and FF_ID<>FF_FF_ID"), file).toLongLong();
    QStringList customers;
    SqlRows rows = execOrThrow(db,
                               QStringLiteral("select distinct FF_SAEGEWERK from WZXFILE where FF_FF_ID=:F and FF_ID<>FF_FF_ID "
                                              "and FF_SAEGEWERK is not null and FF_SAEGEWERK<>'???' order by 1"),
                               file);
    while (rows.next())
        customers << rows.value(0).toString();
    QString what;
    if (truckloads == 0) {
        what = QStringLiteral("Die Datei [%1] wird gelöscht; sie enthält keine Fuhre.").arg(name);
    } else {
        const QString count = truckloads == 1 ? QStringLiteral("ihrer einen Fuhre")
                                              : QStringLiteral("allen %1 Fuhren").arg(QLocale(QLocale::German).toString(truckloads));
        what = QStringLiteral("Die Datei [%1] wird mit %2 gelöscht").arg(name, count);
        if (customers.size() == 1)
            what += QStringLiteral(" (Kunde: %1)").arg(customers.first());
        else if (customers.size() > 1)
            what += QStringLiteral(" (Kunden: %1)").arg(customers.join(QStringLiteral(", ")));
        what += QLatin1Char('.');
    }
    return what + QLatin1Char('\n') + QStringLiteral("Sind Sie sicher?");
}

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
