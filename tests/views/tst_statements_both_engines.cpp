// SPDX-License-Identifier: GPL-3.0-or-later
// The statements of the views, the evaluation and the printouts give the same rows on the SQLite file
// and on a PostgreSQL server (the test cluster of PostgresTestServer): documents of both families are
// imported by the real import into the file, their rows copied with their keys to the server, and
// every statement of the table runs on both through the dataset layer.
#include "data/ContainsMatch.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "evaluation/EvaluationQueries.h"
#include "printouts/ImportedTruckloads.h"
#include "reports/data/PrintQueries.h"
#include "support/EngineDatabase.h"
#include "support/PostgresTestServer.h"
#include "views/CheckQueries.h"
#include "views/ClassQueries.h"
#include "views/ProtocolQueries.h"

#include <QDateTime>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;
using views::FilterLines;

// Imports one sawmill and one industrial document into a file folder, copies that database with
// its keys to a PostgreSQL server, then checks that statements from the views, the checks, the
// evaluation and the printouts return the same column names and rows on both. Each row of
// sameRows_data pairs a base statement with filter lines and parameters, and rowsOf runs it
// through TQuery and turns every cell into engine-neutral text with cellText. initTestCase must
// run first, since it fills the truckload and file ids that the test rows refer to. QtTest runs
// the slots in declaration order, so the upgrade test, which reopens the server's data module,
// comes last. The metatype declaration lets FilterLines be a column of the test data.
Q_DECLARE_METATYPE(FilterLines)

namespace {
// A value as the lists show it, the same for both engines' types: dates and times as text, numbers
// with their digits.
QString cellText(const QVariant &v)
{
    // Null is checked first, so a null of any type reads "<null>" and stays apart from an empty
    // string or a zero.
    if (v.isNull())
        return QStringLiteral("<null>");
    // The format has no milliseconds or time zone, so two timestamps of the same second read the
    // same on both engines.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Twelve significant digits in 'g' form hide float noise: 0.30000000000000004 reads "0.3", and
    // 1.0 reads "1".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    // A boolean reads "1" or "0", the same text an integer flag column gives through the final
    // toString.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Runs base with the filter's lines and named parameters on db and returns one string per row, its
// cells joined by '|', so a row holding 5 and a null reads "5|<null>". The column names go into
// fields, which must not be null.
QStringList rowsOf(const QSqlDatabase &db, const QStringList &base, const FilterLines &filter, QStringList *fields)
{
    TQuery q(db);
    q.setSql(base);
    q.setFilterSql(filter.lines);
    for (auto it = filter.params.cbegin(); it != filter.params.cend(); ++it)
        q.setParamValue(it.key(), it.value());
    q.open();
    // All rows are fetched before fetchedCount is read, so the loop covers every row fetched and
    // not just a first part.
    q.fetchAll();
    QStringList rows;
    for (int r = 0; r < q.fetchedCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << cellText(q.valueAt(r, c));
        rows << cells.join(QLatin1Char('|'));
    }
    // Cleared first, so a list passed in again, as classViews does with a and b, holds only this
    // statement's column names.
    fields->clear();
    for (int c = 0; c < q.fieldCount(); ++c)
        fields->append(q.field(c)->fieldName());
    return rows;
}

// Filter without SQL lines by default, for statements that take only parameters.
FilterLines withParams(const QVariantMap &params, const QStringList &lines = {}) { return FilterLines{lines, params}; }
} // namespace

class TestStatementsBothEngines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_file;
    // The server copy of the file's database, with its own folder and data module.
    std::unique_ptr<EngineDatabase> m_server;
    qint64 m_sawmill = 0;      // a sawmill truckload row
    qint64 m_sawmillFile = 0;  // its file row
    // An industrial truckload row.
    qint64 m_industrial = 0;

private slots:
    void initTestCase()
    {
        // makeImportedFolder returns an empty text on success and otherwise describes the problem.
        const QString problem = makeImportedFolder(m_file, {QStringLiteral("printouts/WZX_SAEGE_4711.xml"),
                                                            QStringLiteral("printouts/WZX_IND_0815.xml")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QSqlDatabase file = m_file->dataModule()->database();
        // FF_ID<>FF_FF_ID leaves out rows whose FF_FF_ID is their own id; min picks the smallest
        // remaining id of type 0, so the same row is chosen on every run.
        m_sawmill = scalar(file, QStringLiteral("select min(FF_ID) from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=0")).toLongLong();
        m_sawmillFile = scalar(file, QStringLiteral("select FF_FF_ID from WZXFILE where FF_ID=:I"), {{QStringLiteral("I"), m_sawmill}}).toLongLong();
        m_industrial = scalar(file, QStringLiteral("select min(FF_ID) from WZXFILE where FF_ID<>FF_FF_ID and FF_TYP=1")).toLongLong();
        // On no matching rows, min gives null, which toLongLong turns into 0, so this check fails.
        QVERIFY(m_sawmill > 0 && m_industrial > 0);
        // The filters' "contains", as the views give it to their SQLite connection.
        QVERIFY(registerContainsFunction(file));
        QString why;
        // serverCopyOf returns null on failure and writes the reason into why.
        m_server = EngineDatabase::serverCopyOf(file, &why);
        QVERIFY2(m_server, qPrintable(why));
    }
    void cleanupTestCase()
    {
        // Released in the reverse order of their creation.
        m_server.reset();
        m_file.reset();
    }

    void sameRows_data()
    {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<FilterLines>("filter");
        const auto saege = views::sawmillFamily();
        const auto ind = views::industrialFamily();
        // A range wide enough that every imported truckload falls inside it.
        const QDate from(2000, 1, 1);
        const QDate to(2099, 12, 31);
        const QVariantMap truckload{{QStringLiteral("FF_ID"), 0}};
        QTest::newRow("customers") << views::kundeQuery(saege) << FilterLines{};
        QTest::newRow("formats") << views::formatQuery(ind) << FilterLines{};
        QTest::newRow("import list") << views::importDateiQuery(saege)
                                     << views::importFilter(views::ImportFilter{QDate(2000, 1, 1), QDate::currentDate().addDays(1), QString(), QStringLiteral("säge"), QString()});
        QTest::newRow("truckload list") << views::fuhrenQuery(saege) << views::truckloadFilter(views::TruckloadFilter{from, to, QString(), QString(), QString()});
        // The same list narrowed by a customer name and a second value, so the filter's conditions
        // run on both engines.
        QTest::newRow("truckload list filtered")
            << views::fuhrenQuery(saege)
            << views::truckloadFilter(views::TruckloadFilter{from, to, QStringLiteral("Sägewerk Mustermann GmbH"), QStringLiteral("1"), QString()});
        QTest::newRow("industrial list") << views::fuhrenQuery(ind) << views::truckloadFilter(views::TruckloadFilter{from, to, QString(), QString(), QString()});
        QTest::newRow("data tab") << views::datenQuery()
                                  << withParams({{QStringLiteral("FF_FF_ID"), -1}, {QStringLiteral("FF_ID"), -2},
                                                 {QStringLiteral("NN1"), QStringLiteral("DN")}, {QStringLiteral("NN2"), QStringLiteral("KA")}});
        QTest::newRow("log numbers") << views::detProtNrQuery(saege) << withParams({{QStringLiteral("FF_ID"), -2}});
        QTest::newRow("measurements") << views::measurementQuery(saege) << withParams({{QStringLiteral("FF_ID"), -2}});
        QTest::newRow("error report") << views::fehlerReportQuery() << withParams({{QStringLiteral("FF_ID"), -2}});
        QTest::newRow("runs") << CheckQueries::runList(CheckQueries::RunRestriction::All) << FilterLines{};
        QTest::newRow("truckloads of a file") << CheckQueries::truckloadList() << withParams({{QStringLiteral("FF_FF_ID"), -1}});
        QTest::newRow("nodes with markers") << CheckQueries::nodeList({false, true, false}) << withParams({{QStringLiteral("FF_FF_ID"), -1}});
        QTest::newRow("nodes with errors") << CheckQueries::nodeList({true, false, false}) << withParams({{QStringLiteral("FF_FF_ID"), -1}});
        QTest::newRow("marker values") << CheckQueries::valueList({false, true, true}) << withParams({{QStringLiteral("XFF_ID"), -2}});
        QTest::newRow("evaluation list") << evaluation::listBase() << evaluation::listFilter(evaluation::ListFilter{from, to, {}});
        QTest::newRow("logs") << evaluation::fplist1Query() << withParams({{QStringLiteral("FF_ID"), -2}});
        QTest::newRow("print head") << PrintSql::printWzxFile(PrintFamily::Sawmill) << withParams({{QStringLiteral("FF_ID"), -2}});
        QTest::newRow("print head industrial") << PrintSql::printWzxFile(PrintFamily::Industrial) << withParams({{QStringLiteral("FF_ID"), -3}});
        QTest::newRow("print species") << PrintSql::pfpHolzart() << withParams({{QStringLiteral("FF_ID"), -2}});
        const QVariantMap species{{QStringLiteral("N_FF_ID"), -2}, {QStringLiteral("N_FF_ID2"), -2},
                                  {QStringLiteral("COLINDEXHOLZART"), QStringLiteral("FI")},
                                  {QStringLiteral("COLINDEXHOLZART2"), QStringLiteral("FI")}};
        QTest::newRow("print qualities") << PrintSql::pfpQual() << withParams(species);
        QTest::newRow("print logs") << PrintSql::fplist1Ordered() << withParams({{QStringLiteral("FF_ID"), -2}});
        QTest::newRow("print industrial") << PrintSql::xmlVermessInd() << withParams({{QStringLiteral("FF_ID"), -3}});
        QTest::newRow("print truckloads") << PrintSql::fuhrListe(PrintSql::wzxFile()) << FilterLines{};
        // These statements are built from the id list itself; m_sawmill is already set, because
        // initTestCase runs before the data function.
        QTest::newRow("print FM") << PrintSql::einzelstammFm({m_sawmill}) << FilterLines{};
        QTest::newRow("print assortment") << PrintSql::sortimentFm({m_sawmill}) << FilterLines{};
    }
    void sameRows()
    {
        QFETCH(QStringList, base);
        QFETCH(FilterLines, filter);
        // -1, -2, -3 in a parameter stand for the file row, the sawmill and the industrial truckload.
        for (auto it = filter.params.begin(); it != filter.params.end(); ++it) {
            if (it.value() == QVariant(-1))
                it.value() = m_sawmillFile;
            else if (it.value() == QVariant(-2))
                it.value() = m_sawmill;
            else if (it.value() == QVariant(-3))
                it.value() = m_industrial;
        }
        QStringList fileFields;
        QStringList serverFields;
        QStringList fileRows;
        QStringList serverRows;
        // An exception from either engine ends the row with a failure naming that engine and the
        // message.
        try {
            fileRows = rowsOf(m_file->dataModule()->database(), base, filter, &fileFields);
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("file: ") + QString::fromUtf8(e.what())));
        }
        try {
            serverRows = rowsOf(m_server->folder().dataModule()->database(), base, filter, &serverFields);
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("server: ") + QString::fromUtf8(e.what())));
        }
        // Column names are compared in order before the rows, so a renamed or reordered column
        // fails here.
        QCOMPARE(serverFields, fileFields);
        // Rows whose sort keys are equal may come in either order.
        serverRows.sort();
        fileRows.sort();
        QCOMPARE(serverRows, fileRows);
    }

    // The class views' statements (built from the classes) on both.
    void classViews()
    {
        // Both connections must read the class view before the statements built from it are run.
        const QSqlDatabase file = m_file->dataModule()->database();
        const QSqlDatabase server = m_server->folder().dataModule()->database();
        QVERIFY(classViewReadable(file));
        // For the server, classViewProblem gives the reason when the view cannot be read.
        QVERIFY2(classViewReadable(server), qPrintable(classViewProblem(server)));
        QStringList a, b;
        const FilterLines species = withParams({{QStringLiteral("N_FF_ID"), m_sawmill}, {QStringLiteral("N_FF_ID2"), m_sawmill},
                                                {QStringLiteral("COLINDEXHOLZART"), QStringLiteral("FI")},
                                                {QStringLiteral("COLINDEXHOLZART2"), QStringLiteral("FI")}});
        // Built from the classes on each connection, the statement text must come out equal.
        QCOMPARE(BuildQualQuery(server), BuildQualQuery(file));
        QCOMPARE(rowsOf(server, BuildQualQuery(server), species, &b), rowsOf(file, BuildQualQuery(file), species, &a));
        QCOMPARE(b, a);
        // Makes sure the equal results are not just two empty lists.
        QVERIFY(!a.isEmpty());
        // BuildSumQuery gives its column list and its statement lines apart; both are compared.
        QCOMPARE(BuildSumQuery(server).columns, BuildSumQuery(file).columns);
        const FilterLines oneSpecies = withParams({{QStringLiteral("N_FF_ID"), m_sawmill},
                                                   {QStringLiteral("COLINDEXHOLZART"), QStringLiteral("FI")}});
        QCOMPARE(rowsOf(server, BuildSumQuery(server).lines, oneSpecies, &b), rowsOf(file, BuildSumQuery(file).lines, oneSpecies, &a));
        QCOMPARE(b, a);
    }

    // The lists' stored figures made by the upgrade step on the server: the tables gone and the version
    // set back, the next opening makes and fills them, the same rows the import wrote into the file.
    // Runs last: it reopens the server's data module.
    void listFiguresFromTheUpgradeStep()
    {
        const QSqlDatabase file = m_file->dataModule()->database();
        // Each table is read in a fixed order, so the row lists can be compared without sorting.
        const QStringList figures = {QStringLiteral("select * from PRUEFSUMME order by PS_FF_ID"),
                                     QStringLiteral("select * from DATEIFUHREN order by DF_FF_ID, DF_TYP, DF_KUNDE")};
        QStringList fields;
        QList<QStringList> imported;
        for (const QString &sql : figures) {
            imported << rowsOf(file, {sql}, {}, &fields);
            // Empty figures in the file would make the later comparison pass with nothing to
            // compare.
            QVERIFY(!imported.last().isEmpty());
        }
        {
            // Inside its own scope, so this copy of the server connection is gone before the data
            // module closes.
            const QSqlDatabase server = m_server->folder().dataModule()->database();
            execOrThrow(server, QStringLiteral("drop table PRUEFSUMME"));
            execOrThrow(server, QStringLiteral("drop table DATEIFUHREN"));
            // Setting the version back makes the next opening run the upgrade steps after version
            // 6 again.
            execOrThrow(server, QStringLiteral("update SCHEMAVERSION set SV_VERSION=6"));  // before the figures
        }
        // Closing and reopening the data module runs the upgrade, which makes and fills the
        // dropped tables.
        m_server->folder().closeDataModule();
        QVERIFY(m_server->openDataModule());
        const QSqlDatabase server = m_server->folder().dataModule()->database();
        // After the upgrade the server's schema must be at the current version.
        QCOMPARE(schemaVersionOf(server), kSchemaVersion);
        // Each table the upgrade filled must match, row for row, what the import wrote into the
        // file.
        for (int i = 0; i < figures.size(); ++i)
            QCOMPARE(rowsOf(server, {figures[i]}, {}, &fields), imported[i]);
    }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TestStatementsBothEngines)
#include "tst_statements_both_engines.moc"
