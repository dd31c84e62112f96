// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx {

// The diameter classes and the two database views built from them:
//   xFP_HA_Q  one row per log (node ESTPRO): N_ID, FF_ID, HOLZART, Q, DM, KUBS and one column
//             "x" + class name per class holding the log's volume when its diameter lies in the class;
//   xFPQUAL   per quality, truckload and species: COLINDEXID, Q, FF_ID, HOLZART, then the pair
//             "fm_" + name / "Stk_" + name per class, then Summe_fm and Summe_Stk.
// The class set is part of the view definitions, so the views are rebuilt whenever the classes
// change. Class names become column names: they are always written as quoted identifiers.

struct DiameterClass
{
    QString name;
    double from = 0;   // STK_VON, included
    double to = 0;     // STK_BIS, included
};

// "select * from STAERKEKLASSE order by STK_VON, STK_BIS": the n-th entry is class n.
QList<DiameterClass> loadDiameterClasses(const QSqlDatabase &db);

// A class bound as written into a view: shortest general form with a decimal point (12.5, 20).
QString classBoundText(double value);

// The statements of the two views, as lists of lines.
QStringList xFP_HA_QStatement(const QList<DiameterClass> &classes);
QStringList xFPQUALStatement(const QList<DiameterClass> &classes);

// The columns of a class view in their order, spelled as the view's statement writes them (PostgreSQL
// keeps an unquoted name in lower case: the view's own fixed names are given back as written).
QStringList classViewColumns(const QSqlDatabase &db, const QString &viewName);

// A column name of a class view as its statement writes it, for a name the server gives back in lower
// case (an unquoted one); any other name as it is.
QString classViewColumnAsWritten(const QString &name);

// A class view's column as a statement names it: the view's own names unquoted (PostgreSQL keeps them in
// lower case), a class column quoted (its name comes from the data).
QString classViewColumnReference(const QString &name);

// "drop view" + name; any error (for example a missing view) is ignored.
void DropView(const QSqlDatabase &db, const QString &viewName);

// Drops both views and creates them anew from the current classes. With no class, none is created.
// A rejected definition (two classes of the same name among them) is reported with
// "Fehler bei der Definierung" through ShowErrorMessage and the rebuild stops; returns false then.
bool RebuildViews(const QSqlDatabase &db);

} // namespace wzx
