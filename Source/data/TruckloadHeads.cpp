// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TruckloadHeads.h"

#include "data/SqlRun.h"

namespace wzx {

namespace {

// One value of a field of a node of the row `owner`: the lists' former sub-select, first value found
// ("limit 1": SQLite takes the first row of a sub-select by itself, PostgreSQL refuses a second one).
QString headValue(const QString &owner, const QString &node, const QString &field, const QString &column = QStringLiteral("ND_VALUE"))
{
    return QStringLiteral("(select %4 from NODEDATA inner join NODE on NODE.N_ID=NODEDATA.ND_N_ID "
                          "where N_FF_ID=%1 and N_NAME='%2' and ND_NAME=%3 limit 1)")
        .arg(owner, node, field, column);
}

QString quoted(const char *text) { return QLatin1Char('\'') + QLatin1String(text) + QLatin1Char('\''); }

// Every head row of the truckload rows that `where` chooses (a condition on WZXFILE).
QString insertHeads(const QString &where)
{
    const QString ff = QStringLiteral("WZXFILE.FF_ID");
    const QString ka = QStringLiteral("KA");
    const QString messTime = QStringLiteral("case WZXFILE.FF_TYP when 1 then 'MESS_TIME_IN' else 'MESS_TIME' end");
    return QStringLiteral("insert into FUHRKOPF (FK_FF_ID, FK_TYP, FK_LIEFDAT, FK_MESSDAT, FK_MESS_NUM, FK_MESS_MIN, "
                          "FK_EH, FK_KUNDE, FK_VERSION)\n")
           + QStringLiteral("select FF_ID, coalesce(FF_TYP, 0),\n")
           + headValue(ff, ka, quoted("LIEF_DAT")) + QStringLiteral("||' '||") + headValue(ff, ka, quoted("LIEF_TIME"))
           + QStringLiteral(",\n") + headValue(ff, ka, quoted("MESS_DAT")) + QStringLiteral("||' '||")
           + headValue(ff, ka, messTime) + QStringLiteral(",\n")
           + headValue(ff, ka, quoted("MESS_DAT"), QStringLiteral("ND_VALUE_FLOAT")) + QStringLiteral(",\n")
           + headValue(ff, ka, quoted("MESS_DAT"), QStringLiteral("min(ND_VALUE_FLOAT)")) + QStringLiteral(",\n")
           + headValue(ff, ka, quoted("EH_LAENGE")) + QStringLiteral(",\n")
           + headValue(ff, QStringLiteral("KKU"), quoted("KU_NAME")) + QStringLiteral(",\n")
           + headValue(QStringLiteral("WZXFILE.FF_FF_ID"), QStringLiteral("DN"), quoted("VERSION_ID")) + QStringLiteral("\n")
           + QStringLiteral("from WZXFILE\nwhere FF_ID<>FF_FF_ID") + where;
}

} // namespace

QString fillFileTruckloadHeads() { return insertHeads(QStringLiteral(" and FF_FF_ID=:FF_FF_ID")); }

void fillAllTruckloadHeads(const QSqlDatabase &db)
{
    execOrThrow(db, QStringLiteral("delete from FUHRKOPF"));
    execOrThrow(db, insertHeads(QString()));
}

} // namespace wzx
