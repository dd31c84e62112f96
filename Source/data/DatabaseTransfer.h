// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving a whole database between the two engines: a receiver's SQLite file onto a PostgreSQL server,
// and a server's database back into a file. The target holds the schema already (a new file, or a
// server database made by "database init") and no work of its own. Every row of every table is
// copied with its ids, in one transaction on the target; the target's sequences go on after the ids.
// Before the commit each table's row count and checksum on the target are compared with the source's;
// any difference or failure rolls the target back to what it was.
#include "data/Database.h"

#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace wzx {

// A refused or failed transfer; the text is German and says what the user can do.
class TransferError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TableTransfer
{
    QString table;
    qint64 rows = 0;
    quint64 checksum = 0;
};

struct TransferReport
{
    std::vector<TableTransfer> tables;
    qint64 totalRows() const;
    // "Übertragen: 27 Tabellen, 12.345 Zeilen." and a line per table with rows and checksum.
    QString text() const;
};

// Copies every row of every table of source into target (see above). progress gets a German line per
// table as it starts. Throws TransferError; the target is then unchanged.
TransferReport transferDatabase(const Database &source, const Database &target,
                                const std::function<void(const QString &)> &progress = {});

// The row count and checksum of one table as the program reads it. The checksum does not depend on the
// order of the rows or on the engine: every value is normalised (integers and whole doubles as
// integers, other doubles in their shortest exact form, booleans 0/1, date-times
// "yyyy-MM-dd hh:mm:ss", texts as UTF-8, null apart from every text).
TableTransfer tableChecksum(const Database &db, const QString &table, const QStringList &columns);

// The tables of a database (SQLite's own tables and the server's SCHEMAVERSION left out), in upper case.
QStringList databaseTables(const Database &db);
// The columns of a table in their order, in upper case.
QStringList tableColumns(const Database &db, const QString &table);

} // namespace wzx
