// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/ReportDataset.h"

#include <QPointer>

namespace wzx {

class TQuery;

// A report dataset over a view's own query: the printout gets exactly the rows the list shows, in
// its order, with its filters and calculated fields, and no second copy of the SQL. Opening opens
// the query if it is closed and reads all its rows; the query's current row is not moved (the
// report keeps a cursor of its own). Values are the fields' values, not their display texts.
//   QueryReportDataset rows("frxWZXFILE", &WZXFILE_Query);  report.addDataset(&rows);
class QueryReportDataset : public reports::ReportDataset
{
public:
    QueryReportDataset(const QString &userName, TQuery *query);

protected:
    void doOpen() override;
    void doClose() override;
    bool isActive() const override;
    int countRows() const override;
    QStringList readFieldNames() const override;
    QVariant readValue(int row, int column) const override;

private:
    QPointer<TQuery> m_query;
    bool m_open = false;
};

} // namespace wzx
