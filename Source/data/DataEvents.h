// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMetaType>
#include <QtGlobal>

namespace wzx {

// A change of the imported data (files, truckloads, nodes, values, measurement rows), as the data
// module announces it to every open view (TMainDataModule::importedDataChanged). It says what changed,
// not who changed it or on which engine: the same event carries a change made by this program or,
// later, one another program made on the same database.
struct DataChange
{
    enum class Kind {
        ImportCommitted,    // an import run committed its files and truckloads (id: the run, FC_ID)
        ImportFileDeleted,  // an import file went with its truckloads (id: the file row, FF_ID)
        DatabaseEmptied,    // every import run went (id: 0)
        DatabaseRestored,   // the backup copy took the database's place: anything may differ (id: 0)
    };
    Kind kind = Kind::ImportCommitted;
    qint64 id = 0;   // 0 when not known
};

} // namespace wzx

Q_DECLARE_METATYPE(wzx::DataChange)
