// SPDX-License-Identifier: GPL-3.0-or-later
// Every printout of the catalogue gives the same pages on the server as on the SQLite file: the same
// imported truckloads on both engines (copied with their keys; the server is a database on the test
// cluster, PostgresTestServer), each printout rendered to PDF on each,
// and the pages' text compared page by page. Only today's date (the print date) is masked; the
// documents' own dates are not, so a date read differently by one engine shows.
#include "ImportedTruckloads.h"

#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintRun.h"
#include "reports/data/Printouts.h"
#include "support/CliRun.h"
#include "support/EngineDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

using namespace wzx;
using namespace wzx::test;

namespace {

// The PDF's pages as pdftotext reads them, white space folded, the print date masked.
QStringList pdfPages(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    static const QRegularExpression printTime(QStringLiteral("(DATE)( \\d\\d:\\d\\d(:\\d\\d)?)?"));
    for (QString &page : pages) {
        page = page.simplified();
        page.replace(today, QStringLiteral("DATE"));
        page.replace(printTime, QStringLiteral("DATE"));
    }
    return pages;
}

} // namespace

class TestPrintoutsBothEngines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_file;
    std::unique_ptr<EngineDatabase> m_server;
    QTemporaryDir m_out;
    qint64 m_saw = 0, m_saw2 = 0, m_ind = 0;

    QStringList render(const QSqlDatabase &db, Printout printout, const QString &name)
    {
        const QString pdf = m_out.filePath(name + QStringLiteral(".pdf"));
        bool ok = false;
        QString error;
        const ShowReport show = pdfWriter(pdf, &ok, &error);
        PrintRequest request;
        request.printout = printout;
        const bool industrial = catalogEntry(printout).family == PrintFamily::Industrial;
        request.currentTruckload = industrial ? m_ind : m_saw;
        request.markedTruckloads = industrial ? QList<qint64>{m_ind} : QList<qint64>{m_saw, m_saw2};
        runPrintout(db, request, show);
        if (!ok) {
            qWarning("%s: %s", qPrintable(name), qUtf8Printable(error));
            return {};
        }
        return pdfPages(pdf);
    }

private slots:
    void initTestCase()
    {
        const QString problem = makeImportedFolder(m_file, {QStringLiteral("printouts/WZX_SAEGE_4711.xml"),
                                                            QStringLiteral("printouts/WZX_IND_0815.xml")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QSqlDatabase file = m_file->dataModule()->database();
        m_saw = truckloadId(file, QStringLiteral("4711"));
        m_saw2 = truckloadId(file, QStringLiteral("4712"));
        m_ind = truckloadId(file, QStringLiteral("IH-0815"));
        QVERIFY(m_saw && m_saw2 && m_ind);
        QString why;
        m_server = EngineDatabase::serverCopyOf(file, &why);
        QVERIFY2(m_server, qPrintable(why));
    }
    void cleanupTestCase()
    {
        m_server.reset();
        m_file.reset();
    }

    void samePages_data()
    {
        QTest::addColumn<int>("printout");
        for (const PrintoutEntry &entry : printoutCatalog())
            QTest::newRow(qPrintable(entry.objectName)) << int(entry.printout);
    }
    void samePages()
    {
        QFETCH(int, printout);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QStringList onFile = render(m_file->dataModule()->database(), Printout(printout), name + QStringLiteral("-file"));
        const QStringList onServer = render(m_server->folder().dataModule()->database(), Printout(printout), name + QStringLiteral("-server"));
        QVERIFY(!onFile.isEmpty());
        QCOMPARE(onServer.size(), onFile.size());
        for (int page = 0; page < onFile.size(); ++page) {
            const QString &a = onFile.at(page);
            const QString &b = onServer.at(page);
            qsizetype at = 0;
            while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
                ++at;
            // The first difference with some text before it.
            const qsizetype from = qMax<qsizetype>(0, at - 120);
            QVERIFY2(a == b, qPrintable(QStringLiteral("page %1\nfile:   …%2\nserver: …%3")
                                            .arg(page + 1).arg(a.mid(from, 240), b.mid(from, 240))));
        }
    }

    // The command line prints from the server as from the file.
    void commandLineOnServer()
    {
        const QString pdf = m_out.filePath(QStringLiteral("cli.pdf"));
        const CliResult r = runCli(m_server->folder().path(), {QStringLiteral("--database"), m_server->location(), QStringLiteral("report"),
                                                               QStringLiteral("Fuhrinfo A"), QStringLiteral("--truckload"),
                                                               QString::number(m_saw), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(pdfPages(pdf), render(m_file->dataModule()->database(), Printout::FuhrinfoA, QStringLiteral("cli-file")));
    }
};

QTEST_MAIN(TestPrintoutsBothEngines)
#include "tst_printouts_both_engines.moc"
