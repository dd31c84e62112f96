// SPDX-License-Identifier: GPL-3.0-or-later
// The sawmill view's statements over documents imported by the real import run: the fast lists give
// the rows of the lists as first written, the filters' edge cases, the mended faults, and the display
// rules of the protocol views.
#include "data/ContainsMatch.h"
#include "data/ImportFileDeletion.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "evaluation/EvaluationQueries.h"
#include "views/ProtocolRules.h"
#include "views/SawmillQueries.h"
#include "views/GroupedLists.h"
#include "views/SawmillTestData.h"

#include <QtTest>

using namespace wzx;
using namespace wzx::test;
namespace sawmill = wzx::views::sawmill;
using views::FilterLines;
using views::ImportFilter;
using views::TruckloadFilter;

// Lets the filter structs be data columns of the tests and be read back with QFETCH.
Q_DECLARE_METATYPE(views::ImportFilter)
Q_DECLARE_METATYPE(views::TruckloadFilter)
Q_DECLARE_METATYPE(evaluation::ListFilter)

namespace {

// Opens the base statement with the filter's lines and runs it with the filter's parameters;
// entries of more override filter parameters of the same name. Returns every row.
QList<QVariantList> runList(const QSqlDatabase &db, const QStringList &base, const FilterLines &filter,
                            const QVariantMap &more = {})
{
    TQuery q(db);
    q.setSql(base);
    q.setFilterSql(filter.lines);
    QVariantMap params = filter.params;
    // QVariantMap::insert replaces the value of a key that both maps hold.
    params.insert(more);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParamValue(it.key(), it.value());
    q.open();
    return allRows(q);
}

// Writes a row as its values joined with '|', with "<null>" for a null; unlike a direct QVariant
// comparison, only the printed text counts.
QString rowText(const QVariantList &row)
{
    QStringList cells;
    for (const QVariant &v : row)
        cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return cells.join(QLatin1Char('|'));
}

// Same rows in the same order; rows whose sort key is equal may come in any order among themselves,
// since the statements leave that open.
void compareInOrder(const QList<QVariantList> &fast, const QList<QVariantList> &written, int keyColumn)
{
    // Walks the written rows in runs of equal key and compares each run as a sorted set of row
    // texts. For keys 5, 5, 3, rows 0–1 are compared without regard to order, then row 2 alone.
    QCOMPARE(fast.size(), written.size());
    int i = 0;
    while (i < written.size()) {
        int end = i + 1;
        // The runs come from written's keys only; if fast orders its keys differently, the texts
        // in some run differ and the comparison fails.
        while (end < written.size() && written[end].value(keyColumn) == written[i].value(keyColumn))
            ++end;
        QStringList a, b;
        for (int r = i; r < end; ++r) {
            a << rowText(fast[r]);
            b << rowText(written[r]);
        }
        a.sort();
        b.sort();
        QCOMPARE(a, b);
        i = end;
    }
}

// Gives the texts of column c of every row; value() yields an invalid QVariant, hence an empty
// text, for a row that is too short.
QStringList column(const QList<QVariantList> &rows, int c)
{
    QStringList out;
    for (const QVariantList &r : rows)
        out << r.value(c).toString();
    return out;
}

// The lower bound of the default date range in all filters.
const QDate kDefaultFrom(2006, 1, 1);

// Answers "Ja" to every stored truckload the import finds again: the new one replaces it.
class ReplacingFeedback : public QuietFeedback
{
public:
    // Answers yes to every duplicate, so the import replaces the stored truckloads.
    bool askReplaceDuplicate(const QString &) override { return true; }
};

// The import list from the stored counts gives the rows of the list that grouped every truckload row.
void compareImportLists(const QSqlDatabase &db, const views::ProtocolFamily &family, const ImportFilter &filter)
{
    // The list read from the stored counts.
    const auto stored = runList(db, views::importDateiQuery(family), views::importFilter(filter));
    // The list that groups every truckload row, for the same family and filter.
    const auto grouped = runList(db, test::grouped::importDateiQuery(family), test::grouped::importFilter(filter));
    // Column 1 is the sort key; rows with equal keys may come in any order.
    compareInOrder(stored, grouped, 1);
}

} // namespace

class TestProtocolQueries : public QObject
{
    Q_OBJECT
    TestProgramFolder m_folder;
    // Holds the documents imported in initTestCase and their redelivered copies.
    QTemporaryDir m_docs;
    QSqlDatabase m_db;
    // File row of the redelivery whose truckloads were all refused as duplicates.
    qlonglong m_refusedFile = 0;

    // A copy of the document under its name with one more line break at the end.
    QString redelivered(const QString &path)
    {
        QFile original(path);
        original.open(QIODevice::ReadOnly);
        QDir(m_docs.path()).mkpath(QStringLiteral("again"));
        QFile copy(m_docs.path() + QStringLiteral("/again/") + QFileInfo(path).fileName());
        copy.open(QIODevice::WriteOnly);
        copy.write(original.readAll() + "\n");
        return copy.fileName();
    }

private slots:
    void initTestCase()
    {
        TMainDataModule *dm = m_folder.openDataModule();
        QVERIFY(dm);
        m_db = dm->database();
        // Makes CONTAINS_TEXT available to the statements on this connection; it has to be
        // registered again after every reopen.
        QVERIFY(registerContainsFunction(m_db));
        // Four documents with 3, 2, 1 and 2 truckloads, eight in all; the last is an industrial
        // document.
        const QStringList first = {
            writeSawmillDocument(m_docs.path(), {"saege_a.xml", "A", {"Sägewerk Öhler", "Holz Maier", "Sägewerk Öhler"},
                                                 {"20240110", "20240115", "20240120"}, {"061500", "070000", "235900"}}, 3),
            writeSawmillDocument(m_docs.path(), {"SÄGE_B.xml", "B", {"Holz Maier"}, {"20240301", "20240302"}, {"080000"}}, 2),
            writeSawmillDocument(m_docs.path(), {"saegeXa.xml", "D", {"Holz Maier"}, {"20240401"}, {"090000"}}, 1),
            writeSawmillDocument(m_docs.path(), {"ind_c.xml", "C", {"Industrie Holz"}, {"20240110"}, {}, 2, FormatFamily::IndustrialWood}, 2),
        };
        QVERIFY(importDocuments(*dm, first));
        // The same truckloads again in a new delivery (other bytes; the identical file would be recognised
        // by its hash): every truckload is a duplicate and refused, the file holds none.
        QVERIFY(importDocuments(*dm, {redelivered(first.first())}));
        // The redelivery is the last file row written, so it has the highest FF_ID.
        m_refusedFile = scalar(m_db, "select max(FF_ID) from WZXFILE where FF_ID=FF_FF_ID").toLongLong();
        // Only the file row itself points to the file: none of its truckloads was stored.
        QCOMPARE(scalar(m_db, "select count(1) from WZXFILE where FF_FF_ID=:F", {{"F", m_refusedFile}}).toInt(), 1);
    }

    // The lists that pick head values by node give the rows of the lists as first written.
    void truckloadListAsWritten_data()
    {
        QTest::addColumn<TruckloadFilter>("filter");
        const QDate today = QDate::currentDate();
        // The default range runs from kDefaultFrom to today.
        QTest::newRow("default range") << TruckloadFilter{kDefaultFrom, today, {}, {}, {}};
        // Both ends fall on import days, so the inclusive ends are tested.
        QTest::newRow("range ends") << TruckloadFilter{{2024, 1, 15}, {2024, 3, 1}, {}, {}, {}};
        QTest::newRow("customer") << TruckloadFilter{kDefaultFrom, today, "Holz Maier", {}, {}};
        // Blanks around the number are trimmed, as containsFilters shows.
        QTest::newRow("number") << TruckloadFilter{kDefaultFrom, today, {}, " a ", {}};
        QTest::newRow("format") << TruckloadFilter{kDefaultFrom, today, {}, {}, "WZXDAT-SAEGE 1.01"};
        // No document has this format, so this list is the only one allowed to be empty.
        QTest::newRow("no format") << TruckloadFilter{kDefaultFrom, today, {}, {}, "WZXDAT-SAEGE 9"};
    }
    void truckloadListAsWritten()
    {
        QFETCH(TruckloadFilter, filter);
        const auto fast = runList(m_db, sawmill::fuhrenQuery(), sawmill::truckloadFilter(filter));
        const auto written = runList(m_db, sawmill::asWritten::fuhrenQuery(), sawmill::asWritten::truckloadFilter(filter));
        // Column 4 holds the joined date text, the key the list is ordered by.
        compareInOrder(fast, written, 4);
        if (QByteArray(QTest::currentDataTag()) != "no format")
            QVERIFY(!fast.isEmpty());
    }

    // The industrial-wood list (newest delivery first) likewise.
    void industrialListAsWritten()
    {
        // Only ind_c.xml has industrial truckloads: two.
        const views::ProtocolFamily ind = views::industrialFamily();
        const TruckloadFilter filter{kDefaultFrom, QDate::currentDate(), {}, {}, {}};
        const auto fast = runList(m_db, views::fuhrenQuery(ind), views::truckloadFilter(filter));
        const auto written = runList(m_db, views::asWritten::fuhrenQuery(ind), views::asWritten::truckloadFilter(filter));
        QCOMPARE(fast.size(), 2);
        // The industrial list's key column is 3.
        compareInOrder(fast, written, 3);
    }

    // The evaluation list over both families: the stored earliest measuring date gives the rows of
    // the date sub-select, in the same order.
    void evaluationListAsWritten_data()
    {
        QTest::addColumn<evaluation::ListFilter>("filter");
        const QDate today = QDate::currentDate();
        QTest::newRow("everything") << evaluation::ListFilter{kDefaultFrom, today, {}};
        QTest::newRow("one day") << evaluation::ListFilter{{2024, 1, 10}, {2024, 1, 10}, {}};
        QTest::newRow("range and customer") << evaluation::ListFilter{{2024, 1, 1}, {2024, 3, 31}, {"Holz Maier"}};
        // A range in which nothing was measured gives an empty list.
        QTest::newRow("nothing") << evaluation::ListFilter{{2030, 1, 1}, {2030, 12, 31}, {}};
    }
    void evaluationListAsWritten()
    {
        QFETCH(evaluation::ListFilter, filter);
        const auto fast = runList(m_db, evaluation::listBase(), evaluation::listFilter(filter));
        // Same base statement; only the filter differs, and the rows have to match exactly, in
        // order.
        const auto written = runList(m_db, evaluation::listBase(), evaluation::asWritten::listFilter(filter));
        QCOMPARE(fast, written);
        if (QByteArray(QTest::currentDataTag()) != "nothing")
            QVERIFY(!fast.isEmpty());
    }

    void importListAsWritten_data()
    {
        QTest::addColumn<ImportFilter>("filter");
        const QDate today = QDate::currentDate();
        QTest::newRow("default range") << ImportFilter{kDefaultFrom, today, {}, {}, {}};
        QTest::newRow("customer") << ImportFilter{kDefaultFrom, today, "Sägewerk Öhler", {}, {}};
        QTest::newRow("file name") << ImportFilter{kDefaultFrom, today, {}, "saege", {}};
        QTest::newRow("format") << ImportFilter{kDefaultFrom, today, {}, {}, "WZXDAT-SAEGE 1.01"};
    }
    void importListAsWritten()
    {
        QFETCH(ImportFilter, filter);
        // Not const, since the rows with count 0 are taken out below.
        auto fast = runList(m_db, sawmill::importDateiQuery(), sawmill::importFilter(filter));
        const auto written = runList(m_db, sawmill::asWritten::importDateiQuery(), sawmill::asWritten::importFilter(filter));
        // The file whose truckloads were all refused is listed only by the mended list.
        fast.removeIf([](const QVariantList &row) { return row.value(3).toInt() == 0; });
        QVERIFY(!written.isEmpty());
        // Column 1 is the key of the import list.
        compareInOrder(fast, written, 1);
    }

    void fileTruckloadsAndFormatsAsWritten()
    {
        // Every file row, including the refused redelivery.
        SqlRows files = execOrThrow(m_db, "select FF_ID from WZXFILE where FF_ID=FF_FF_ID");
        int compared = 0;
        while (files.next()) {
            // The file id is bound through the extra parameters; there is no filter.
            const QVariantMap file{{"FF_FF_ID", files.value(0)}};
            const auto fast = runList(m_db, sawmill::importFuhrQuery(), {}, file);
            const auto written = runList(m_db, sawmill::asWritten::importFuhrQuery(), {}, file);
            QCOMPARE(fast, written);
            compared += int(fast.size());
        }
        // All eight truckloads, none from the refused file.
        QCOMPARE(compared, 8);
        const auto formats = runList(m_db, sawmill::formatQuery(), {});
        QCOMPARE(formats, runList(m_db, sawmill::asWritten::formatQuery(), {}));
        // A single format, although an industrial document was imported too.
        QCOMPARE(column(formats, 0), QStringList{"WZXDAT-SAEGE 1.01"});
        // The customers of the sawmill documents, each once; "Industrie Holz" is not among them.
        QCOMPARE(column(runList(m_db, sawmill::kundeQuery(), {}), 0), QStringList({"Holz Maier", "Sägewerk Öhler"}));
    }

    // Date texts are joined with ||: "20240110 061500", shown newest first.
    void truckloadListDatesAndOrder()
    {
        const auto rows = runList(m_db, sawmill::fuhrenQuery(),
                                  sawmill::truckloadFilter({kDefaultFrom, QDate::currentDate(), {}, {}, {}}));
        // Truckload numbers in column 2, newest first: D1 on 1 April down to A1 on 10 January.
        QCOMPARE(column(rows, 2), QStringList({"D1", "B2", "B1", "A3", "A2", "A1"}));
        QCOMPARE(column(rows, 4).last(), QStringLiteral("20240110 061500"));
        QCOMPARE(column(rows, 3).last(), QStringLiteral("20240131 073015"));
        // 15 January to 1 March keeps A2, A3 (at 23:59) and B1 (1 March); A1 on 10 January and B2
        // on 2 March fall outside.
        const auto range = runList(m_db, sawmill::fuhrenQuery(), sawmill::truckloadFilter({{2024, 1, 15}, {2024, 3, 1}, {}, {}, {}}));
        QCOMPARE(column(range, 2), QStringList({"B1", "A3", "A2"}));
        // A start after the end is not swapped and gives no rows.
        const auto reversed = runList(m_db, sawmill::fuhrenQuery(), sawmill::truckloadFilter({{2024, 3, 1}, {2024, 1, 15}, {}, {}, {}}));
        QVERIFY(reversed.isEmpty());
    }

    // "Contains" without regard to case, umlauts included; "_" and "%" stand for themselves.
    void containsFilters_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("truckloads");
        // "säge" matches "SÄGE_B.xml" regardless of case, but not "saege_a.xml", since ä is not
        // written ae there; the empty number keeps all six truckloads.
        QTest::newRow("umlaut in any case") << "säge" << "" << QStringList{"SÄGE_B.xml"} << QStringList{"D1", "B2", "B1", "A3", "A2", "A1"};
        // The file name occurs three times: the refused redelivery and its two customer rows;
        // "saegeXa.xml" does not match, because "_" is not a wildcard.
        QTest::newRow("underscore literal") << "E_A" << "" << QStringList{"saege_a.xml", "saege_a.xml", "saege_a.xml"}
                                            << QStringList{"D1", "B2", "B1", "A3", "A2", "A1"};
        // A literal "%" occurs in no file name and no number.
        QTest::newRow("percent literal") << "%" << "%" << QStringList{} << QStringList{};
        // "  b " is trimmed to "b": only B1 and B2 match; the empty file name keeps all five
        // sawmill import rows.
        QTest::newRow("number anywhere, trimmed") << "" << "  b " << QStringList{"saege_a.xml", "saege_a.xml", "SÄGE_B.xml", "saegeXa.xml", "saege_a.xml"}
                                                  << QStringList{"B2", "B1"};
    }
    void containsFilters()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, number);
        QFETCH(QStringList, files);
        QFETCH(QStringList, truckloads);
        const QDate today = QDate::currentDate();
        // Column 2 is the file name; both lists are sorted, since the order of files is not
        // checked here.
        QStringList gotFiles = column(runList(m_db, sawmill::importDateiQuery(), sawmill::importFilter({kDefaultFrom, today, {}, fileName, {}})), 2);
        gotFiles.sort();
        files.sort();
        QCOMPARE(gotFiles, files);
        // The truckload numbers are compared in list order.
        QCOMPARE(column(runList(m_db, sawmill::fuhrenQuery(), sawmill::truckloadFilter({kDefaultFrom, today, {}, number, {}})), 2), truckloads);
    }

    void containsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("contained");
        QTest::newRow("umlaut upper in lower") << "Sägewerk Öhler" << "ÖHLER" << true;
        // Case folding also covers ß.
        QTest::newRow("sharp s") << "Straße" << "STRAßE" << true;
        QTest::newRow("underscore is no wildcard") << "saegeXa.xml" << "e_a" << false;
        QTest::newRow("percent is no wildcard") << "abc" << "%" << false;
        QTest::newRow("percent itself") << "100%" << "0%" << true;
        // A null text never contains anything; in SQL it is passed as NULL.
        QTest::newRow("null text") << QString() << "a" << false;
    }
    void containsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, contained);
        QCOMPARE(wzx::containsText(text, part), contained);
        // The SQL function has to answer the same as containsText().
        const QVariant sql = scalar(m_db, "select CONTAINS_TEXT(:T, :P)", {{"T", text.isNull() ? QVariant() : QVariant(text)}, {"P", part}});
        // A null SQL result counts as not contained.
        QCOMPARE(sql.isNull() ? false : sql.toBool(), contained);
    }

    // One row per file and customer with its own count; the file without truckloads with 0; an import
    // made today at 23:59 is inside the default range, and not inside a range that ends yesterday.
    // The import list reads the truckload counts stored by file, family and customer, and gives the
    // rows of the list that grouped every truckload row at each opening, for both families.
    void importListFromStoredCounts_data()
    {
        QTest::addColumn<bool>("industrial");
        QTest::addColumn<ImportFilter>("filter");
        const QDate today = QDate::currentDate();
        // The same five filters for each family.
        for (const bool industrial : {false, true}) {
            const char *family = industrial ? "industrial" : "sawmill";
            QTest::addRow("%s, default range", family) << industrial << ImportFilter{kDefaultFrom, today, {}, {}, {}};
            QTest::addRow("%s, customer", family) << industrial << ImportFilter{kDefaultFrom, today, "Holz Maier", {}, {}};
            QTest::addRow("%s, other customer", family) << industrial << ImportFilter{kDefaultFrom, today, "Industrie Holz", {}, {}};
            QTest::addRow("%s, file name", family) << industrial << ImportFilter{kDefaultFrom, today, {}, "saege", {}};
            QTest::addRow("%s, format", family) << industrial << ImportFilter{kDefaultFrom, today, {}, {}, "WZXDAT-SAEGE 1.01"};
        }
    }
    void importListFromStoredCounts()
    {
        QFETCH(bool, industrial);
        QFETCH(ImportFilter, filter);
        compareImportLists(m_db, industrial ? views::industrialFamily() : views::sawmillFamily(), filter);
        // Only the default range is required to list something for each family.
        if (QByteArray(QTest::currentDataTag()).endsWith("default range"))
            QVERIFY(!runList(m_db, views::importDateiQuery(industrial ? views::industrialFamily() : views::sawmillFamily()),
                             views::importFilter(filter)).isEmpty());
    }

    // The evaluation list reads the audit's sums stored with each truckload: the rows of the list that
    // summed the audit's rows of every truckload, in the same order.
    void evaluationListFromStoredSums_data() { evaluationListAsWritten_data(); }
    void evaluationListFromStoredSums()
    {
        QFETCH(evaluation::ListFilter, filter);
        // There are stored sums, so the comparison is not made over empty sums.
        QVERIFY(scalar(m_db, "select count(1) from PRUEFSUMME").toInt() > 0);
        // Same filter; only the base differs, stored sums against the sums over every audit row.
        QCOMPARE(runList(m_db, evaluation::listBase(), evaluation::listFilter(filter)),
                 runList(m_db, test::grouped::evaluationListBase(), evaluation::listFilter(filter)));
    }

    // The stored counts follow the truckloads: a redelivered document whose truckloads replace the
    // stored ones leaves the earlier file without them, and a deleted file takes its counts along.
    void storedCountsFollowReplacementAndDeletion()
    {
        // A folder of its own, so replacing and deleting do not change the data of the other
        // tests.
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        const QSqlDatabase db = dm->database();
        QTemporaryDir docs;
        // Three truckloads: two for Holz Maier, one for Sägewerk Öhler.
        const QString first = writeSawmillDocument(docs.path(), {"erst.xml", "E", {"Holz Maier", "Sägewerk Öhler", "Holz Maier"},
                                                                 {"20240110", "20240111", "20240112"}, {"061500"}}, 3);
        QVERIFY(importDocuments(*dm, {first}));
        const qlonglong firstFile = scalar(db, "select max(FF_ID) from WZXFILE where FF_ID=FF_FF_ID").toLongLong();
        QFile original(first);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QDir(docs.path()).mkpath(QStringLiteral("again"));
        QFile copy(docs.filePath(QStringLiteral("again/erst.xml")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // The extra newline keeps the copy from being taken for the identical file, so its
        // truckloads are handled as duplicates.
        copy.write(original.readAll() + "\n");
        copy.close();
        ReplacingFeedback feedback;
        ImportRun run(*dm, feedback);
        // ReplacingFeedback answers yes, so all three truckloads move to the new file.
        QVERIFY(run.run([&] { run.ImportFile(copy.fileName()); }));
        const qlonglong secondFile = scalar(db, "select max(FF_ID) from WZXFILE where FF_ID=FF_FF_ID").toLongLong();
        QVERIFY(secondFile != firstFile);
        // Sums the stored counts of one file; coalesce gives 0 when it has no count rows.
        const auto counts = [&](qlonglong file) {
            return scalar(db, "select coalesce(sum(DF_ANZAHL), 0) from DATEIFUHREN where DF_FF_ID=:F", {{"F", file}}).toInt();
        };
        // The earlier file has lost all its truckloads.
        QCOMPARE(counts(firstFile), 0);
        QCOMPARE(counts(secondFile), 3);
        const ImportFilter all{kDefaultFrom, QDate::currentDate(), {}, {}, {}};
        compareImportLists(db, views::sawmillFamily(), all);
        compareImportLists(db, views::sawmillFamily(), {kDefaultFrom, QDate::currentDate(), "Holz Maier", {}, {}});

        // Deleting the file has to take its count rows with it.
        deleteImportFile(db, secondFile);
        QCOMPARE(scalar(db, "select count(1) from DATEIFUHREN where DF_FF_ID=:F", {{"F", secondFile}}).toInt(), 0);
        compareImportLists(db, views::sawmillFamily(), all);
    }

    void importListRows()
    {
        const QDate today = QDate::currentDate();
        // Moves every import to today 23:59:59, the latest time of the last day in the default
        // range; later tests see this date too.
        execOrThrow(m_db, "update WZXCHECK set FC_DATUM=:D", {{"D", QString(today.toString(Qt::ISODate) + " 23:59:59")}});
        const auto rows = runList(m_db, sawmill::importDateiQuery(), sawmill::importFilter({kDefaultFrom, today, {}, {}, {}}));
        QStringList got;
        for (const QVariantList &r : rows)
            got << QStringLiteral("%1 %2 %3").arg(r.value(2).toString(), r.value(5).toString(), r.value(3).toString());
        got.sort();
        // The refused redelivery has no customer, hence the double blank, and count 0; the sort is
        // by code point, so "SÄGE" comes before "saege".
        QCOMPARE(got, QStringList({"SÄGE_B.xml Holz Maier 2", "saegeXa.xml Holz Maier 1", "saege_a.xml  0",
                                   "saege_a.xml Holz Maier 1", "saege_a.xml Sägewerk Öhler 2"}));
        // A range ending yesterday leaves out imports made today.
        QVERIFY(runList(m_db, sawmill::importDateiQuery(), sawmill::importFilter({kDefaultFrom, today.addDays(-1), {}, {}, {}})).isEmpty());
        // A start after the end gives no rows.
        QVERIFY(runList(m_db, sawmill::importDateiQuery(), sawmill::importFilter({today, today.addDays(-1), {}, {}, {}})).isEmpty());
    }

    // A document that could not be read is listed by the family it declared, or by both families
    // when it declared none; its file row holds no truckload.
    void failedDocumentsListedByTheirFamily()
    {
        // A folder of its own, so the failed files do not appear in the shared lists.
        TestProgramFolder folder;
        TMainDataModule *dm = folder.openDataModule();
        QVERIFY(dm);
        QTemporaryDir docs;
        const QString broken = docs.filePath(QStringLiteral("kaputt.xml"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Malformed XML: DS is never closed.
        file.write("<DN><DS></DN>");
        file.close();
        const QString industrial = writeSawmillDocument(
            docs.path(), {"ind_nested.xml", "N", {"Industrie Holz"}, {"20240110"}, {}, 2, FormatFamily::IndustrialWood}, 1);
        QFile ind(industrial);
        QVERIFY(ind.open(QIODevice::ReadWrite));
        QByteArray xml = ind.readAll();
        QVERIFY(xml.contains("<KU_NAME>Industrie Holz</KU_NAME>"));
        // Wrapping the customer name in a nested element makes the otherwise valid document fail
        // on import.
        xml.replace("<KU_NAME>Industrie Holz</KU_NAME>", "<KU_NAME><X>Industrie Holz</X></KU_NAME>");
        ind.resize(0);
        ind.write(xml);
        ind.close();
        QStringList errors;
        // The import reports failure, with one error per document.
        QVERIFY(!importDocuments(*dm, {broken, industrial}, &errors));
        QCOMPARE(errors.size(), 2);
        const QDate today = QDate::currentDate();
        const auto listed = [&](const views::ProtocolFamily &family) {
            QStringList names = column(runList(dm->database(), views::importDateiQuery(family),
                                               views::importFilter({kDefaultFrom, today, {}, {}, {}})),
                                       2);
            names.sort();
            return names;
        };
        // The broken file declared no family and appears in both lists; the industrial document
        // appears only in its own.
        QCOMPARE(listed(views::sawmillFamily()), QStringList({"kaputt.xml"}));
        QCOMPARE(listed(views::industrialFamily()), QStringList({"ind_nested.xml", "kaputt.xml"}));
    }

    // "Allgemein": the file's DN values and the truckload's KA values, in the order the file holds them.
    void dataTabInReadingOrder()
    {
        const qlonglong truckload = truckloadId(m_db, "A2");
        // The file row of truckload A2.
        const qlonglong file = scalar(m_db, "select FF_FF_ID from WZXFILE where FF_ID=:F", {{"F", truckload}}).toLongLong();
        const views::DataTabNodes nodes = sawmill::dataTabNodes("Allgemein");
        TQuery q(m_db);
        q.setSql(sawmill::datenQuery());
        // NN1 and NN2 are the nodes that dataTabNodes gives for the tab "Allgemein".
        q.setParamValues({{"FF_FF_ID", file}, {"FF_ID", truckload}, {"NN1", nodes.nn1}, {"NN2", nodes.nn2}});
        q.open();
        const auto rows = allRows(q);
        // Column positions are looked up by name rather than fixed.
        const int id = q.fieldByName("ND_ID").index();
        const int name = q.fieldByName("ND_NAME").index();
        QList<qlonglong> ids;
        for (const QVariantList &r : rows)
            ids << r.value(id).toLongLong();
        QList<qlonglong> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        // Node ids ascend, so the rows come in the order the file holds them.
        QCOMPARE(ids, sorted);
        const QStringList names = column(rows, name);
        QCOMPARE(names.first(), QStringLiteral("DATEINAME"));
        QVERIFY(names.contains("VERSION_ID"));
        QVERIFY(names.contains("FUHR_ID"));
        // The customer name is not among the values of this tab.
        QVERIFY(!names.contains("KU_NAME"));
        QCOMPARE(sawmill::dataTabNodes("Summenprotokoll").nn2, QStringLiteral("SUPRO"));
    }

    // Every truckload row has its head row (the import writes it), and a database of the schema
    // before them gets them from the upgrade: the same values, so the lists stay as they were. The
    // same for the stored audit sums and truckload counts.
    // Runs last: it reopens the database.
    void storedHeadsFromImportAndUpgrade()
    {
        // Ordered by truckload so the comparison before and after the upgrade is fixed.
        const QString heads = QStringLiteral("select * from FUHRKOPF order by FK_FF_ID");
        // One head row per truckload row.
        QCOMPARE(scalar(m_db, "select count(1) from FUHRKOPF").toInt(),
                 scalar(m_db, "select count(1) from WZXFILE where FF_ID<>FF_FF_ID").toInt());
        const auto imported = runList(m_db, {heads}, {});
        QCOMPARE(imported.size(), 8);
        const TruckloadFilter all{kDefaultFrom, QDate::currentDate(), {}, {}, {}};
        // The list before the tables are dropped, compared after the upgrade.
        const auto listBefore = runList(m_db, sawmill::fuhrenQuery(), sawmill::truckloadFilter(all));

        const QString sums = QStringLiteral("select * from PRUEFSUMME order by PS_FF_ID");
        const QString counts = QStringLiteral("select * from DATEIFUHREN order by DF_FF_ID, DF_TYP, DF_KUNDE");
        const auto importedSums = runList(m_db, {sums}, {});
        const auto importedCounts = runList(m_db, {counts}, {});
        QVERIFY(!importedSums.isEmpty() && !importedCounts.isEmpty());
        // Dropping the three tables and setting the schema version to 3 makes the reopened
        // database look like the schema before them.
        execOrThrow(m_db, "drop table FUHRKOPF");
        execOrThrow(m_db, "drop table PRUEFSUMME");
        execOrThrow(m_db, "drop table DATEIFUHREN");
        execOrThrow(m_db, "PRAGMA user_version = 3");
        // This copy of the connection is released before the module closes the database.
        m_db = QSqlDatabase();
        m_folder.closeDataModule();
        // Reopening runs the upgrade, which has to rebuild the dropped tables.
        TMainDataModule *dm = m_folder.openDataModule();
        QVERIFY(dm);
        m_db = dm->database();
        // The function belongs to the connection and is lost on reopen.
        QVERIFY(registerContainsFunction(m_db));
        // The rebuilt rows must equal the imported ones, value for value.
        QCOMPARE(runList(m_db, {heads}, {}), imported);
        QCOMPARE(runList(m_db, {sums}, {}), importedSums);
        QCOMPARE(runList(m_db, {counts}, {}), importedCounts);
        QCOMPARE(runList(m_db, sawmill::fuhrenQuery(), sawmill::truckloadFilter(all)), listBefore);
    }

    void calcFehler_data()
    {
        QTest::addColumn<QVariant>("error");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<int>("fehler");
        QTest::newRow("plain value") << QVariant() << "4711" << true << 0;
        // The marks are matched case-sensitively, so a lower-case "nv" counts as a plain value.
        QTest::newRow("nv in lower case") << QVariant() << "nv" << true << 0;
        // NV gives 2 on a mandatory value and 3 on an optional one.
        QTest::newRow("NV mandatory") << QVariant() << "NV" << true << 2;
        QTest::newRow("NV optional") << QVariant() << "NV" << false << 3;
        QTest::newRow("KA optional") << QVariant() << "KA" << false << 3;
        // An error text gives 1, even when the value is NV.
        QTest::newRow("error text wins over NV") << QVariant("Fehler") << "NV" << true << 1;
    }
    void calcFehler()
    {
        QFETCH(QVariant, error);
        QFETCH(QString, value);
        QFETCH(bool, mandatory);
        QFETCH(int, fehler);
        // The mandatory flag is passed as 1 or 0.
        QCOMPARE(views::CalcFehler(error, value, mandatory ? 1 : 0), fehler);
    }

    void formatDatum_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The number in each tag is the length of the stored text: lengths 8, 9, 13 and 15 are
        // shown, and seconds are dropped.
        QTest::newRow("13: date and time") << "20240131 0730" << "31.01.2024 07:30";
        QTest::newRow("15: date and seconds") << "20240131 073015" << "31.01.2024 07:30";
        QTest::newRow("9: date and blank") << "20240131 " << "31.01.2024";
        QTest::newRow("8: date") << "20240131" << "31.01.2024";
        // Lengths 7 and 12 give an empty text.
        QTest::newRow("7: empty") << "2024013" << "";
        QTest::newRow("12: empty") << "20240131 073" << "";
    }
    void formatDatum()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(views::FormatDatum(stored), shown);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestProtocolQueries)
#include "tst_protocol_queries.moc"
