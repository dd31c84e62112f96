// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class views and the stored query FM in the form they had up to schema version 1: every value of
// a log picked by a sub-select of its own, two per class column. The tests compare the joined form
// with these texts and upgrade databases that still hold them.
#include "data/ClassViews.h"
#include "data/SqlRun.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wzx::test {

inline QString subSelect(const QString &column, const QString &field)
{
    return QStringLiteral("(select %1 from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='%2')").arg(column, field);
}

// The log view: a sub-select per value, two per class column ("%1" its name).
inline QString subSelectLogView(const QString &name, const QList<DiameterClass> &classes)
{
    QStringList lines{QStringLiteral("create view %1(N_ID, FF_ID, HOLZART, Q, DM, KUBS,").arg(name)};
    QStringList names, columns;
    for (const DiameterClass &c : classes) {
        names << quotedIdentifier(QLatin1Char('x') + c.name);
        columns << QStringLiteral("(select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='FM_VOL_OR' and ")
                       + subSelect(QStringLiteral("ND_VALUE_FLOAT"), QStringLiteral("MD_GER_OR_VOL"))
                       + QStringLiteral(" between ") + classBoundText(c.from) + QStringLiteral(" and ")
                       + classBoundText(c.to) + QLatin1Char(')');
    }
    lines << names.join(QStringLiteral("\n,\n"));
    lines << QStringLiteral(") as select N_ID, FF_ID, ") + subSelect(QStringLiteral("ND_VALUE"), QStringLiteral("HA_ID"))
                 + QStringLiteral(", ") + subSelect(QStringLiteral("ND_VALUE"), QStringLiteral("Q_FAKT_ID"))
                 + QStringLiteral(", ") + subSelect(QStringLiteral("ND_VALUE_FLOAT"), QStringLiteral("MD_GER_OR_VOL"))
                 + QStringLiteral(", ") + subSelect(QStringLiteral("ND_VALUE_FLOAT"), QStringLiteral("FM_VOL_OR")) + QLatin1Char(',');
    lines << columns.join(QStringLiteral("\n,\n"));
    lines << QStringLiteral("FROM WZXFILE INNER JOIN NODE ON NODE.N_FF_ID=WZXFILE.FF_ID WHERE N_NAME='ESTPRO'");
    return lines.join(QLatin1Char('\n'));
}

// The grouping view is unchanged; this one groups the log view of the given name.
inline QString subSelectQualityView(const QString &name, const QString &logView, const QList<DiameterClass> &classes)
{
    return xFPQUALStatement(classes)
        .join(QLatin1Char('\n'))
        .replace(QStringLiteral("create view xFPQUAL("), QStringLiteral("create view %1(").arg(name))
        .replace(QStringLiteral("FROM xFP_HA_Q"), QStringLiteral("FROM ") + logView);
}

// The stored query FM as delivered with schema version 1 ("%1" its name).
inline QString subSelectFm(const QString &name)
{
    return QStringLiteral("CREATE VIEW %1 AS\n"
                          "select\n"
                          "(select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='HA_ID') as HOLZART,\n"
                          "(select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='Q_REG_ID') as Q,\n"
                          "(select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL') as STKLASSE,\n"
                          "(select STK_NAME from STAERKEKLASSE where STK_VON<=(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL') and STK_BIS>=(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL') order by STK_VON, STK_BIS) AS STK_NAME,\n"
                          "(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='FM_VOL_OR') as FM,\n"
                          "(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') as LANGE,\n"
                          "(select WL_NAME from WERKSLAENGE where WL_VON<=(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') and WL_BIS>=(select  ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') and WL_HOLZART=(select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='HA_ID') order by WL_VON, WL_BIS) AS WL_NAME,\n"
                          "*\n"
                          "from\n"
                          "(WZXCHECK\n"
                          " inner join WZXFILE on WZXFILE.FF_FC_ID=WZXCHECK.FC_ID)\n"
                          " inner join NODE on NODE.N_FF_ID=WZXFILE.FF_ID\n"
                          "where N_NAME='ESTPRO'").arg(name);
}

} // namespace wzx::test
