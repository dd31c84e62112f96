// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the import tests: known error templates and code lists, and a text dump of every row an
// import writes, to compare with the expected rows of a test folder.
#include "data/MainDataModule.h"
#include "import/FieldValidation.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace wzx::test {

// "E<n>(%s1|%s2)": shows which error was recorded with which arguments, and that an argument not
// passed leaves its placeholder.
inline QStringList testErrorTemplates()
{
    // Builds one template per error number from 1 to kErrorCount. For example, n = 3 gives
    // "E3(%s1|%s2)".
    QStringList templates;
    for (int n = 1; n <= kErrorCount; ++n)
        templates << QStringLiteral("E%1(%s1|%s2)").arg(n);
    return templates;
}

inline CodeLists testCodeLists()
{
    CodeLists codes;
    // The code lists are lower case and hold both two- and three-letter country codes. The table
    // rows written by installTestTexts are upper case.
    codes.country = {"at", "de", "aut", "deu"};
    codes.species = {"fi", "ta", "ki", "bu"};
    codes.quality = {"a", "b", "c", "cx"};
    codes.taper = {"0", "1", "2"};
    codes.downgradeDim = {"0", "d"};
    return codes;
}

// Puts the test templates and code lists into the data module's database and reloads its lists.
inline void installTestTexts(TMainDataModule &dm)
{
    QSqlQuery q(dm.database());
    // The old templates are deleted first, so the ERROR table holds exactly the test templates.
    q.exec(QStringLiteral("delete from ERROR"));
    // The same query object is re-prepared and re-bound for each template.
    for (const QString &t : testErrorTemplates()) {
        q.prepare(QStringLiteral("insert into ERROR (E_INTERN, E_ERRORSTR) values ('test', :T)"));
        q.bindValue(QStringLiteral(":T"), t);
        q.exec();
    }
    // Each table is emptied before it is filled, so every list holds exactly these codes and no
    // leftovers.
    const char *lists[] = {"delete from LAND",
                           "insert into LAND (LAND_ISO2, LAND_ISO3) values ('AT','AUT'), ('DE','DEU')",
                           "delete from HOLZART",
                           "insert into HOLZART (HA_KUERZEL) values ('FI'), ('TA'), ('KI'), ('BU')",
                           "delete from QUALITAT",
                           "insert into QUALITAT (Q_KURZEL) values ('A'), ('B'), ('C'), ('CX')",
                           "delete from ABHOLZ",
                           "insert into ABHOLZ (ABHOLZ_KUERZEL) values ('0'), ('1'), ('2')",
                           "delete from ABWERTDIM",
                           "insert into ABWERTDIM (ABWERTDIM_KUERZEL) values ('0'), ('D')"};
    for (const char *sql : lists)
        q.exec(QString::fromLatin1(sql));
    // This call comes after all the inserts, because the lists it reloads are read from the tables
    // just written.
    dm.connectStep();
}

// Null prints as "-", so it stays distinct from an empty string, which prints as a pair of quotes.
inline QString dumpValue(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("-");
    // Doubles get up to 15 significant digits. For example, 2.5 prints as 2.5 rather than a padded
    // fixed-point form.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return QLatin1Char('"') + v.toString() + QLatin1Char('"');
}

// Writes one line per row, as the title followed by the values separated by spaces. No rows give
// an empty string. A failing statement gives a single "failed" line, which still shows up in the
// text comparison.
inline QString dumpQuery(const QSqlDatabase &db, const QString &title, const QString &sql)
{
    QString text;
    QSqlQuery q(db);
    // The rows are read once, front to back, so no scrollable cursor is needed.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return title + QStringLiteral(" failed\n");
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << dumpValue(q.value(i));
        text += title + QLatin1Char(' ') + values.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

// Every row of the import tables, in key order; numbers as the database holds them.
inline QString dumpImportTables(const QSqlDatabase &db)
{
    // The sections are always in this fixed order. WZXFILE is read three times in separate column
    // groups, each under its own title.
    QString text;
    text += dumpQuery(db, QStringLiteral("WZXCHECK"), QStringLiteral("select FC_ID from WZXCHECK order by FC_ID"));
    text += dumpQuery(db, QStringLiteral("WZXFILE"),
                      QStringLiteral("select FF_ID, FF_FC_ID, FF_FF_ID, FF_TYP, FF_FILENAME, FF_ERROR, FF_FUHRNUMMER, "
                                     "FF_SAEGEWERK, FF_UBERNAHME, FF_FRAECHTER, FF_LIEFERANT, FF_SUMMEANZAHL, "
                                     "FF_SUMMELAENGE, FF_SUMMEFM, FF_SUMMEDIA from WZXFILE order by FF_ID"));
    text += dumpQuery(db, QStringLiteral("COUNTERS"),
                      QStringLiteral("select FF_ID, FF_NODEERROR, FF_NICHTVORHANDEN, FF_LEERERROR, FF_GROSSEERROR, "
                                     "FF_INTERROR, FF_FLOATERROR, FF_DATUMERROR, FF_ZEITERROR, FF_SUMMEERROR, "
                                     "FF_PFLICHT_NV, FF_PFLICHT_KA, FF_WAHL_NV, FF_WAHL_KA from WZXFILE order by FF_ID"));
    text += dumpQuery(db, QStringLiteral("TEXTS"),
                      QStringLiteral("select FF_ID, FF_RECHTS_INFO, FF_EICH_LEGENDE from WZXFILE order by FF_ID"));
    text += dumpQuery(db, QStringLiteral("NODE"),
                      QStringLiteral("select N_ID, N_FF_ID, N_NAME, N_ERROR, N_DATAERROR from NODE order by N_ID"));
    text += dumpQuery(db, QStringLiteral("NODEDATA"),
                      QStringLiteral("select ND_ID, ND_N_ID, ND_NAME, ND_PFLICHT, ND_VALUE, ND_VALUE_FLOAT, ND_ERROR "
                                     "from NODEDATA order by ND_ID"));
    // Because of "select *", these two sections follow the table's own column order. A schema
    // change in either table therefore changes the dump.
    text += dumpQuery(db, QStringLiteral("XVS"), QStringLiteral("select * from XMLVERMESSSAGE order by XVS_ID"));
    text += dumpQuery(db, QStringLiteral("XVI"), QStringLiteral("select * from XMLVERMESSIND order by XVI_ID"));
    return text;
}

} // namespace wzx::test
