// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every statement of the sawmill protocol view (TWZXDATSAEGE_Form), as readable lines. The texts are
// the protocol views' common ones (ProtocolQueries.h) with the sawmill family's names; the view runs
// exactly these. Parameters are named :NAME and always bound:
//
//   kundeQuery()         none
//   formatQuery()        none
//   importDateiQuery()   base of the import list; runs with importFilter's lines, which bind
//                        VON, BIS (dates) and, when set, KUNDE, FNAME, FORMAT
//   importFuhrQuery()    FF_FF_ID (the file row of the current import row)
//   fuhrenQuery()        base of the truckload list; runs with truckloadFilter's lines, which bind
//                        VON, BIS (MESS_DAT as the number yyyymmdd) and, when set, KUNDE, FNR, FORMAT
//   datenQuery()         FF_FF_ID, FF_ID (current truckload), NN1, NN2 (dataTabNodes)
//   detProtNrQuery()     FF_ID
//   detProtQuery()       N_ID (the current log node)
//   xmlVermessSaegeQuery() FF_ID
//   fpHolzartQuery()     FF_ID
//   fehlerReportQuery()  FF_ID, FF_ID2, FF_ID3 (all the current truckload)
//   asWritten::deleteImportFile()  FF_FF_ID (the cascade; the view deletes children first)
//
// The "contains" filters (FNAME, FNR) call CONTAINS_TEXT: registerContainsFunction (data/ContainsMatch.h)
// on the connection first.
#include "views/ProtocolQueries.h"

namespace wzx::views::sawmill {

ProtocolFamily family();

QStringList kundeQuery();
QStringList formatQuery();
QStringList importDateiQuery();
FilterLines importFilter(const ImportFilter &filter);
QStringList importFuhrQuery();
QStringList fuhrenQuery();
FilterLines truckloadFilter(const TruckloadFilter &filter);
QStringList datenQuery();
DataTabNodes dataTabNodes(const QString &tabCaption);
QStringList detProtNrQuery();
QStringList detProtQuery();
QStringList xmlVermessSaegeQuery();
QStringList fpHolzartQuery();
QStringList fehlerReportQuery();

// The lists as first written (see ProtocolQueries.h): for comparisons and benchmarks only.
namespace asWritten {
QStringList formatQuery();
QStringList importDateiQuery();
FilterLines importFilter(const ImportFilter &filter);
QStringList importFuhrQuery();
QStringList fuhrenQuery();
FilterLines truckloadFilter(const TruckloadFilter &filter);
QString deleteImportFile();
} // namespace asWritten

} // namespace wzx::views::sawmill
