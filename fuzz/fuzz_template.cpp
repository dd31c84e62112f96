// A template file through the report engine's reader and preparation, over a small dataset "Daten".
#include "FuzzSupport.h"

#include "reports/engine/Report.h"
#include "reports/data/ReportQuery.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
QSqlDatabase &memoryDatabase()
{
    // Built once per process on the connection "fuzz". The third row is all nulls, so templates
    // also meet empty values.
    static QSqlDatabase db = [] {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        d.setDatabaseName(QStringLiteral(":memory:"));
        d.open();
        QSqlQuery q(d);
        q.exec(QStringLiteral("create table T (ID integer, NAME text, MENGE real, DATUM integer)"));
        q.exec(QStringLiteral("insert into T values (1, 'Fichte', 1.5, 20240301), (2, 'Kiefer', 2.25, 20240302), "
                              "(3, null, null, null)"));
        return d;
    }();
    return db;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wzx::fuzz::startApplication(true);
    wzx::reports::Report report;
    // The template refers to this query by the dataset name "Daten".
    report.addDataset(std::make_shared<wzx::ReportQuery>(QStringLiteral("Daten"), memoryDatabase(),
                                                                        QStringLiteral("select * from T order by ID")));
    // A template that fails to load ends the run here; only a template that loads goes on to
    // prepare.
    if (report.loadFromXml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.fr3")))
        report.prepare();
    return 0;
}
