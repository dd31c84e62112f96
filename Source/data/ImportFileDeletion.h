// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSqlDatabase>
#include <functional>

namespace wzx {

// Deletes one import file: its file row and all its truckload rows (FF_FF_ID = fileId) with their
// nodes, values and measurement rows. The end state is that of "delete from WZXFILE where FF_FF_ID="
// through the cascades, which visits every value row by row from its parent (about 5-11 ms per
// truckload); here each table is emptied of the file's rows in one statement, children first, in one
// transaction, with secure delete off for it. Foreign keys stay on and stay consistent. Runs in a
// transaction of its own (not inside another one); a failure rolls everything back and throws SqlError.
// The file's rows go in slices of their ids (the head values of FUHRKOPF with them); progress, when
// given, is called before each slice with the slices done and their number (the last one the file's
// own rows), so a window can show how far a long deletion has come.
using DeletionProgress = std::function<void(int done, int total)>;
void deleteImportFile(const QSqlDatabase &db, qint64 fileId, const DeletionProgress &progress = {});

// Whether the import file is still stored (another program may have deleted it since a list read it).
bool importFileExists(const QSqlDatabase &db, qint64 fileId);

// The question before an import file is deleted: it names the file, the customers of its truckloads
// and their number, since one row of the import list deletes the whole file with every customer's
// truckloads. Ends with "Sind Sie sicher?".
QString deleteImportFileQuestion(const QSqlDatabase &db, qint64 fileId);

} // namespace wzx
