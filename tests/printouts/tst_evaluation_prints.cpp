// SPDX-License-Identifier: GPL-3.0-or-later
// The four evaluation prints as the evaluation view runs them: TSAEGE_DM gets the view's truckload
// list (date bounds and party filters as bound parameters, a title-click sort), the marked truckloads
// are printed through the report engine to PDF. Every field and variable of the templates must resolve;
// the figures are compared with sums computed here from the imported measurement rows.
#include "ImportedTruckloads.h"

#include "data/dataset/SqliteStatement.h"

#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintQueries.h"
#include "reports/data/ReportQuery.h"
#include "reports/data/SaegeDM.h"
#include "reports/engine/ReportRenderer.h"

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace wzx;
using namespace wzx::test;

namespace {

// The measuring date as the evaluation view's filter lines read it.
const QString kMessDat = QStringLiteral(
    "(select min(ND_VALUE_FLOAT) from NODE inner join NODEDATA on NODEDATA.ND_N_ID=NODE.N_ID "
    "where NODE.N_FF_ID=WZXFILE.FF_ID and NODE.N_NAME='KA' and ND_NAME='MESS_DAT')");

// The species, quality, class name and mill-length name of a log, as FM reads them.
struct LogKey
{
    QString species, quality, diameterClass, millLength;
    QString text() const { return QStringList{species, quality, diameterClass, millLength}.join(QLatin1Char('|')); }
    bool operator<(const LogKey &o) const
    {
        const QStringList a{species, quality, diameterClass, millLength};
        const QStringList b{o.species, o.quality, o.diameterClass, o.millLength};
        for (int i = 0; i < 4; ++i) {
            if (const int c = a[i].compare(b[i], Qt::CaseInsensitive))
                return c < 0;
        }
        return false;
    }
};

struct Log
{
    LogKey key;
    double volume = 0.0;
};

} // namespace

class TestEvaluationPrints : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    QTemporaryDir m_out;

    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    // Statements prepared on the connection: one kept after a printout would keep the database from
    // being closed (emptying, compacting).
    int preparedStatements() const
    {
        sqlite3 *handle = SqliteStatement::handleOf(db());
        int n = 0;
        for (sqlite3_stmt *s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
            ++n;
        return n;
    }

    // The logs of the truckloads from the measurement table, their class and mill length looked up
    // here from the class and mill-length tables.
    QList<Log> logsOf(const QList<qint64> &ids) const
    {
        QList<Log> logs;
        for (qint64 id : ids) {
            SqlRows q = execOrThrow(db(), QStringLiteral("select XVS_HA_ID, XVS_Q_REG_ID, XVS_MD_GER_OR_VOL, XVS_LAENGE_GES, "
                                                         "XVS_FM_VOL_OR from XMLVERMESSSAGE where XVS_FF_ID=:F"),
                                    {{QStringLiteral("F"), id}});
            while (q.next()) {
                Log log;
                log.key.species = q.value(0).toString();
                log.key.quality = q.value(1).toString();
                log.key.diameterClass = nameInRange(QStringLiteral("select STK_NAME, STK_VON, STK_BIS from STAERKEKLASSE "
                                                                   "order by STK_VON, STK_BIS"),
                                                    {}, q.value(2).toDouble());
                log.key.millLength = nameInRange(QStringLiteral("select WL_NAME, WL_VON, WL_BIS from WERKSLAENGE "
                                                                "where WL_HOLZART=:H order by WL_VON, WL_BIS"),
                                                 {{QStringLiteral("H"), log.key.species}}, q.value(3).toDouble());
                log.volume = q.value(4).toDouble();
                logs << log;
            }
        }
        return logs;
    }

    QString nameInRange(const QString &sql, const QVariantMap &params, double value) const
    {
        SqlRows q = execOrThrow(db(), sql, params);
        while (q.next()) {
            if (q.value(1).toDouble() <= value && value <= q.value(2).toDouble())
                return q.value(0).toString();
        }
        return QString();
    }

    // Prints through the engine to PDF; fails the test with the engine's message when a field or a
    // variable does not resolve. rows: the named dataset's rows as printed (key columns and FM).
    QString print(const std::function<void(const ShowReport &)> &printout, const QString &dataset = {},
                  QList<Log> *rows = nullptr)
    {
        const QString pdf = m_out.filePath(QStringLiteral("evaluation.pdf"));
        QFile::remove(pdf);
        bool ok = false;
        bool shown = false;
        QString error;
        const ShowReport toPdf = pdfWriter(pdf, &ok, &error);
        printout([&](const PrintJob &job) {
            shown = true;
            toPdf(job);
            ReportQuery *q = dataset.isEmpty() ? nullptr : job.dataset(dataset);
            for (bool more = q && q->first(); rows && more; more = q->next()) {
                rows->append({{q->value(QStringLiteral("HOLZART")).toString(), q->value(QStringLiteral("Q")).toString(),
                               q->value(QStringLiteral("STK_NAME")).toString(), q->value(QStringLiteral("WL_NAME")).toString()},
                              q->value(QStringLiteral("FM")).toDouble()});
            }
        });
        if (!shown || !ok) {
            qWarning("%s", qUtf8Printable(shown ? error : QStringLiteral("nichts gedruckt")));
            return QString();
        }
        return pdfText(pdf);
    }

private slots:
    void init()
    {
        const QString failed = makeImportedFolder(m_folder, {QStringLiteral("printouts/WZX_SAEGE_4711.xml"),
                                                             QStringLiteral("printouts/WZX_IND_0815.xml")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() { m_folder.reset(); }

    // The list as the view filters it: 4711 measured on 2 March, 4712 on 3 March (both of the sawmill
    // Mustermann, different suppliers), IH-0815 on 4 March at another sawmill.
    void fourPrintsOfTheFilteredList_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("sawmill, three days") << 20260301 << 20260304 << "FF_SAEGEWERK" << "Sägewerk Mustermann GmbH" << ""
                                             << QStringList{"4711", "4712"};
        QTest::newRow("supplier, one day") << 20260303 << 20260303 << "FF_LIEFERANT" << "Waldbauernvereinigung Oberland" << ""
                                           << QStringList{"4712"};
        QTest::newRow("lower bound excludes the day before") << 20260303 << 20260304 << "FF_SAEGEWERK"
                                                             << "Sägewerk Mustermann GmbH" << "" << QStringList{"4712"};
        QTest::newRow("sorted by a title click") << 20260301 << 20260304 << "FF_SAEGEWERK" << "Sägewerk Mustermann GmbH"
                                                 << "ORDER BY FF_FUHRNUMMER DESC" << QStringList{"4712", "4711"};
    }
    void fourPrintsOfTheFilteredList()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, orderBy);
        QFETCH(QStringList, listed);

        QStringList listText{QStringLiteral("select WZXFILE.* from WZXFILE where FF_ID<>FF_FF_ID"),
                             QStringLiteral("and ") + kMessDat + QStringLiteral(">=:VON"),
                             QStringLiteral("and ") + kMessDat + QStringLiteral("<=:BIS"),
                             QStringLiteral("and %1=:%1").arg(column)};
        if (!orderBy.isEmpty())
            listText << orderBy;
        const QVariantMap params{{QStringLiteral("VON"), from}, {QStringLiteral("BIS"), to}, {column, value}};

        // The marked truckloads in list order, as the view collects them.
        QList<qint64> ids;
        SqlRows list = execOrThrow(db(), listText.join(QLatin1Char('\n')), params);
        while (list.next())
            ids << list.value(QStringLiteral("FF_ID")).toLongLong();
        list.finish();
        QCOMPARE(ids.size(), listed.size());

        TSAEGE_DM dm(db());
        dm.WZXFILE_Query().setSql(listText);
        dm.WZXFILE_Query().setParams(params);

        const QList<Log> logs = logsOf(ids);
        QVERIFY(!logs.isEmpty());
        double volume = 0.0;
        QMap<QString, double> assortment;
        for (const Log &log : logs) {
            volume += log.volume;
            assortment[log.key.text()] += log.volume;
        }

        // Fuhrauswertung: the truckloads in list order, with their logs and volume.
        const int statements = preparedStatements();
        const QString evaluation = print([&](const ShowReport &s) { dm.PrintFuhrprotokoll(ids, s); });
        QVERIFY(!evaluation.isEmpty());
        qsizetype at = -1;
        for (const QString &number : listed) {
            const qsizetype next = evaluation.indexOf(QStringLiteral("Fuhre ") + number + QLatin1Char(' '));
            QVERIFY2(next > at, qPrintable(number));
            at = next;
        }
        const QString total = QStringLiteral("Ausgewertet: %1 Fuhren mit %2 Stämmen, zusammen %3 fm")
                                  .arg(ids.size()).arg(logs.size()).arg(germanNumber(volume, 3));
        QVERIFY2(evaluation.contains(total), qPrintable(total + QStringLiteral(" in: ") + evaluation));
        QCOMPARE(dm.WZXFILE_Query().sql(), listText);
        QCOMPARE(dm.WZXFILE_Query().params(), params);
        QCOMPARE(preparedStatements(), statements);

        // Einzelstamm: every log once, by species, quality, class name and mill-length name.
        QList<Log> single;
        const QString singleText = print([&](const ShowReport &s) { dm.PrintEinzelstammFM(ids, s); },
                                         QStringLiteral("frxPRINTFM"), &single);
        QVERIFY(singleText.contains(QStringLiteral("Gesamt (%1 Stämme) %2").arg(logs.size()).arg(germanNumber(volume, 3))));
        QStringList printedKeys, expectedKeys;
        for (const Log &log : single)
            printedKeys << log.key.text();
        QList<Log> sorted = logs;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Log &a, const Log &b) { return a.key < b.key; });
        for (const Log &log : sorted)
            expectedKeys << log.key.text();
        QCOMPARE(printedKeys, expectedKeys);

        // Sortiment: one row per group with the summed volume of its logs.
        QList<Log> groups;
        const QString groupText = print([&](const ShowReport &s) { dm.PrintSortimentFM(ids, s); },
                                        QStringLiteral("frxPRINTFM"), &groups);
        QVERIFY(groupText.contains(QStringLiteral("Gesamt (%1 Sortimente) %2").arg(assortment.size()).arg(germanNumber(volume, 3))));
        QCOMPARE(groups.size(), assortment.size());
        for (const Log &g : groups) {
            QVERIFY2(assortment.contains(g.key.text()), qPrintable(g.key.text()));
            QVERIFY2(qAbs(assortment.value(g.key.text()) - g.volume) < 1e-9, qPrintable(g.key.text()));
        }

        // Importierte Fuhren: the list with its filter values and its sort, whatever is marked.
        const QString imported = print([&](const ShowReport &s) { dm.PrintFuhrListe(s); });
        QVERIFY2(imported.contains(QStringLiteral("Gesamt: %1 Fuhren").arg(listed.size())), qPrintable(imported));
        at = -1;
        for (const QString &number : listed) {
            const qsizetype next = imported.indexOf(QLatin1Char(' ') + number + QStringLiteral(" SÄGE"));
            QVERIFY2(next > at, qPrintable(number));
            at = next;
        }
        for (const QString &number : {QStringLiteral("4711"), QStringLiteral("4712"), QStringLiteral("IH-0815")}) {
            if (!listed.contains(number))
                QVERIFY2(!imported.contains(QLatin1Char(' ') + number + QLatin1Char(' ')), qPrintable(number));
        }
    }

    // The evaluation's quality text in one pass gives the rows of the text as first written (the share
    // as a sub-select), for every species of every truckload, also with a quality named twice in
    // QUALITAT (its rows twice, its share counted once).
    void qualityRowsAsFirstWritten()
    {
        const QString twice = scalar(db(), QStringLiteral("select min(Q) from xFPQUAL")).toString();
        QVERIFY(!twice.isEmpty());
        execOrThrow(db(), QStringLiteral("insert into QUALITAT (Q_KURZEL, Q_BEZ) values ('X', :Q)"), {{QStringLiteral("Q"), twice}});
        ReportQuery written(QStringLiteral("written"), QStringLiteral("written"), db(),
                            PrintSql::fuhrprotokollQual(PrintSql::pfpQual()));
        ReportQuery onePass(QStringLiteral("onePass"), QStringLiteral("onePass"), db(), PrintSql::evaluationQual());
        const auto rowsOf = [](ReportQuery &q) {
            QList<QVariantList> rows;
            for (bool more = q.first(); more; more = q.next()) {
                QVariantList row;
                for (const QString &field : q.fieldNames())
                    row << q.value(field);
                rows << row;
            }
            return rows;
        };
        SqlRows species = execOrThrow(db(), QStringLiteral("select N_FF_ID, COLINDEXHOLZART from FPHOLZART"));
        int compared = 0;
        bool sawTwice = false;
        while (species.next()) {
            const QVariantMap params{{QStringLiteral("N_FF_ID"), species.value(0)}, {QStringLiteral("N_FF_ID2"), species.value(0)},
                                     {QStringLiteral("COLINDEXHOLZART"), species.value(1)},
                                     {QStringLiteral("COLINDEXHOLZART2"), species.value(1)}};
            written.setParams(params);
            onePass.setParams(params);
            written.open();
            onePass.open();
            QCOMPARE(onePass.fieldNames(), written.fieldNames());
            QList<QVariantList> a = rowsOf(onePass), b = rowsOf(written);
            QCOMPARE(a.size(), b.size());
            for (qsizetype i = 0; i < a.size(); ++i) {
                // The share (last column) sums the same rows in another order: equal to the last bits.
                const double share = a[i].takeLast().toDouble(), writtenShare = b[i].takeLast().toDouble();
                QVERIFY2(qAbs(share - writtenShare) <= 1e-12 * qAbs(writtenShare), qPrintable(QString::number(share, 'g', 17)));
                QCOMPARE(a[i], b[i]);
            }
            compared += written.rowCount();
            for (bool more = written.first(); more; more = written.next())
                sawTwice = sawTwice || written.value(QStringLiteral("Q")).toString() == twice;
        }
        QVERIFY(compared > 3);
        QVERIFY(sawTwice);
    }

    // The long tables of the evaluation draw the bottom frames of a row's cells as one line: adjacent
    // cells of one pen form one line, a gap stays blank, a cell of another colour keeps its own.
    void tableRowBottomLines()
    {
        const auto cell = [](double left, double right, const QColor &color) {
            reports::PreparedItem item;
            item.rect = QRectF(left, 5, right - left, 5);
            item.frame.bottom = true;
            item.frame.width = 0.5;
            item.frame.color = color;
            return item;
        };
        reports::PreparedPage page;
        page.size = QSizeF(110, 20);
        const QColor grey(0x80, 0x80, 0x80), red(Qt::red);
        for (const auto &[left, right, color] : {std::tuple{10.0, 30.0, grey}, {30.0, 50.0, grey}, {50.0, 70.0, grey},
                                                 {75.0, 90.0, grey}, {90.0, 100.0, red}})
            page.items.push_back(cell(left, right, color));
        const double pxPerMm = 4.0;
        QImage image(440, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        reports::paintPage(painter, page, pxPerMm);
        painter.end();
        const auto at = [&](double mm) { return image.pixelColor(int(mm * pxPerMm), int(10 * pxPerMm)); };
        for (double mm : {11.0, 29.5, 30.5, 49.5, 50.5, 69.0, 76.0, 89.0})
            QVERIFY2(at(mm) == grey, qPrintable(QString::number(mm)));
        QCOMPARE(at(72.5), QColor(Qt::white));
        QCOMPARE(at(95.0), red);
        QCOMPARE(at(105.0), QColor(Qt::white));
    }

    // The class variables of the evaluation from TSAEGE_DM with ten classes, over a quality row whose
    // class columns are a value, SQL null or an empty text.
    void classVariablesOfTenClasses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("KLASSE10") << "KLASSE10" << QVariant(QStringLiteral("c10"));
        QTest::newRow("KLASSE11 beyond ten") << "KLASSE11" << QVariant(QString());
        QTest::newRow("KS11 beyond ten") << "KS11" << QVariant(0.0);
        QTest::newRow("KC11 beyond ten") << "KC11" << QVariant(0);
        QTest::newRow("KS1 value") << "KS1" << QVariant(0.5);
        QTest::newRow("KC1 null count") << "KC1" << QVariant(0);
        QTest::newRow("KS2 empty volume") << "KS2" << QVariant(0.0);
        QTest::newRow("KC2 empty count") << "KC2" << QVariant(0);
        QTest::newRow("KC10 value") << "KC10" << QVariant(7);
    }
    void classVariablesOfTenClasses()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        execOrThrow(db(), QStringLiteral("delete from STAERKEKLASSE"));
        for (int k = 10; k >= 1; --k)
            execOrThrow(db(), QStringLiteral("insert into STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) values (:N, :V, :B)"),
                        {{QStringLiteral("N"), QStringLiteral("c%1").arg(k)}, {QStringLiteral("V"), k * 10},
                         {QStringLiteral("B"), k * 10 + 9.99}});
        TSAEGE_DM dm(db());
        dm.STKKLASSE_Query().open();
        dm.FPQUAL_Query().setSql({QStringLiteral("select 'A' as Q, 0.5 as fm_c1, null as Stk_c1, '' as fm_c2, '' as Stk_c2, "
                                                 "1.25 as fm_c10, 7 as Stk_c10")});
        dm.FPQUAL_Query().open();
        const std::optional<QVariant> value = dm.ReportGetValue(name);
        QVERIFY(value.has_value());
        QCOMPARE(value->typeId(), expected.typeId());
        QCOMPARE(*value, expected);
    }
};

QTEST_MAIN(TestEvaluationPrints)
#include "tst_evaluation_prints.moc"
