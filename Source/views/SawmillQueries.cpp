// SPDX-License-Identifier: GPL-3.0-or-later
// The sawmill protocol view's statements: the common texts with the sawmill family.
#include "views/SawmillQueries.h"

namespace wzx::views::sawmill {

// Each forward below that takes a family passes this one.
ProtocolFamily family() { return sawmillFamily(); }

QStringList kundeQuery() { return views::kundeQuery(family()); }
QStringList formatQuery() { return views::formatQuery(family()); }
QStringList importDateiQuery() { return views::importDateiQuery(family()); }
// importFilter, importFuhrQuery, datenQuery, detProtQuery and fehlerReportQuery take no family, so
// this view runs their common text unchanged.
FilterLines importFilter(const ImportFilter &filter) { return views::importFilter(filter); }
QStringList importFuhrQuery() { return views::importFuhrQuery(); }
QStringList fuhrenQuery() { return views::fuhrenQuery(family()); }
FilterLines truckloadFilter(const TruckloadFilter &filter) { return views::truckloadFilter(filter); }
QStringList datenQuery() { return views::datenQuery(); }
DataTabNodes dataTabNodes(const QString &tabCaption) { return views::dataTabNodes(family(), tabCaption); }
QStringList detProtNrQuery() { return views::detProtNrQuery(family()); }
QStringList detProtQuery() { return views::detProtQuery(); }
QStringList xmlVermessSaegeQuery() { return views::measurementQuery(family()); }
// The one text written here rather than taken from the common ones: every column of FPHOLZART for
// the truckload bound to :FF_ID.
QStringList fpHolzartQuery()
{
    return {QStringLiteral("select *"), QStringLiteral("from FPHOLZART"), QStringLiteral("where N_FF_ID=:FF_ID")};
}
QStringList fehlerReportQuery() { return views::fehlerReportQuery(); }

namespace asWritten {
// The first-written lists, forwarded with the same family so that comparisons run against the same
// names.
QStringList formatQuery() { return views::asWritten::formatQuery(family()); }
QStringList importDateiQuery() { return views::asWritten::importDateiQuery(family()); }
FilterLines importFilter(const ImportFilter &filter) { return views::asWritten::importFilter(filter); }
QStringList importFuhrQuery() { return views::asWritten::importFuhrQuery(); }
QStringList fuhrenQuery() { return views::asWritten::fuhrenQuery(family()); }
FilterLines truckloadFilter(const TruckloadFilter &filter) { return views::asWritten::truckloadFilter(filter); }
// One statement, not a list of lines as the queries above.
QString deleteImportFile() { return views::asWritten::deleteImportFile(); }
} // namespace asWritten

} // namespace wzx::views::sawmill
