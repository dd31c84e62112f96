// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code lists that validation checks imported values against, beside the qualities: species
// (HOLZART), countries (LAND), taper codes (ABHOLZ) and dimension downgrade codes (ABWERTDIM). One
// table-driven editor serves all four; what differs is data (CodeListDescription): the table, its
// columns, the code columns and where imported data and other tables use a code.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace wzx {
class TMainDataModule;
}

namespace wzx::masterdata {

struct CodeListColumn
{
    QString field;
    QString caption;
    int width = -1;
};

// One place that uses a code. `sql` counts the uses of the code bound as :CODE; `place` names what
// is counted, after the number ("Fuhren mit Stämmen dieser Holzart").
struct CodeUse
{
    QString sql;
    QString place;
};

struct CodeListDescription
{
    QString table;          // "HOLZART"
    QString caption;        // the list window's caption and catalogue name: "Holzarten"
    QString formName;       // "Holzart_Form"
    QString gridName;       // "HOLZART_Grid"
    QString dialogName;     // "HolzartBearb_Form"
    QString dialogCaption;  // "Holzart"
    QString codeCaption;    // how a code is named in messages: "Holzart"
    QList<CodeListColumn> columns;   // the key first (hidden), then the edited columns
    QStringList codeFields;          // the columns holding a code (LAND: ISO2 and ISO3)
    QList<CodeUse> uses;
};

const QList<CodeListDescription> &codeLists();
// The description of a table's list; throws std::out_of_range for another table.
const CodeListDescription &codeList(const QString &table);

// Where the codes of one row are in use: one German line per place and code that is used
// ("12 Fuhren mit Stämmen dieser Holzart"); empty when none is.
QStringList codeUsage(const QSqlDatabase &db, const CodeListDescription &list, const QStringList &codes);

// The question before a row goes: "Sind Sie sicher?" for an unused code; for a used one where it is
// used, and whether it shall go all the same.
QString deleteQuestion(const CodeListDescription &list, const QStringList &codes, const QStringList &usage);

// Validation reads the four code lists anew (after an editor closed).
void reloadCodeLists(TMainDataModule &dataModule);

} // namespace wzx::masterdata
