// SPDX-License-Identifier: GPL-3.0-or-later
// The report preview in a real window (offscreen): navigation, zoom, find, print to a PDF printer,
// PDF export, page setup, outline, "Bearbeiten", and the error shown for a missing template.
#include "ReportTestData.h"
#include "data/MainDataModule.h"
#include "reports/data/ReportQuery.h"
#include "reports/widgets/ReportPageView.h"
#include "reports/widgets/ReportPreviewForm.h"
#include "support/ScriptedInteraction.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace wzx;
using namespace wzx::reports;
using namespace wzx::test;

namespace {
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
QString pdfPageText(const QString &pdf, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}
int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
} // namespace

// Receives the URLs the preview asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestReportPreview : public QObject
{
    Q_OBJECT

    TestProgramFolder *m_folder = nullptr;
    QSqlDatabase db() const { return m_folder->dataModule()->database(); }

    void bindList(Report &report)
    {
        auto master = sqlDataset(QStringLiteral("frxFUHRE"), db(), QStringLiteral("select * from FUHRE order by HOLZART, F_ID"));
        auto logs = sqlDataset(QStringLiteral("frxSTAMM"), db(), QStringLiteral("select * from STAMM where S_F_ID = :F_ID order by S_ID"));
        logs->setMaster(master.get());
        report.addDataset(master);
        report.addDataset(logs);
    }

    // Finds the first page whose texts contain the text exactly.
    static int pageOf(const PreparedReport &r, const QString &text)
    {
        for (int p = 0; p < r.pageCount(); ++p) {
            if (r.pageTexts(p).contains(text))
                return p;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        m_folder = new TestProgramFolder;
        QVERIFY(m_folder->isValid());
        QVERIFY(m_folder->openDataModule());
        QVERIFY(createReportTables(db()));
        QVERIFY(QFile::copy(TestProgramFolder::dataFile(QStringLiteral("reports/Fuhrenliste.fr3")), m_folder->path() + QStringLiteral("Fuhrenliste.fr3")));
    }
    void cleanupTestCase() { delete m_folder; }

    void navigatesZoomsAndFinds()
    {
        Report report;
        report.setBaseFolder(m_folder->path()); // the caller says where templates lie
        bindList(report);
        QVERIFY(report.loadFromFile(QStringLiteral("Fuhrenliste.fr3")));
        QVERIFY(report.prepare());
        TReportPreview_Form preview(report);
        preview.resize(1000, 800);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.pageCount(), 12);
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(!preview.action(QStringLiteral("PriorPage"))->isEnabled());

        // Navigation by the tool bar and the page box.
        preview.action(QStringLiteral("NextPage"))->trigger();
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QSpinBox *>(QStringLiteral("Page_Spin"))->setValue(7);
        QCOMPARE(preview.currentPage(), 6);
        preview.action(QStringLiteral("LastPage"))->trigger();
        QCOMPARE(preview.currentPage(), 11);
        QCOMPARE(preview.findChild<QSpinBox *>(QStringLiteral("Page_Spin"))->value(), 12);
        QVERIFY(!preview.action(QStringLiteral("NextPage"))->isEnabled());
        preview.action(QStringLiteral("FirstPage"))->trigger();
        QCOMPARE(preview.currentPage(), 0);

        // Zoom: percentages scale the page, the fitting modes follow the window.
        preview.setZoomPercent(100);
        const QRect at100 = preview.pageView()->pageRect(0);
        QCOMPARE(preview.zoomPercent(), 100);
        QVERIFY(qAbs(at100.width() - qRound(210 / 25.4 * preview.logicalDpiX())) <= 1);
        preview.action(QStringLiteral("ZoomIn"))->trigger();
        QCOMPARE(preview.zoomPercent(), 125);
        preview.setZoomPercent(50);
        QVERIFY(qAbs(preview.pageView()->pageRect(0).width() * 2 - at100.width()) <= 2);
        const QWidget *viewport = preview.findChild<QScrollArea *>()->viewport();
        preview.setZoomMode(TReportPreview_Form::ZoomMode::WholePage);
        QVERIFY(preview.pageView()->pageRect(0).height() <= viewport->height());
        QVERIFY(preview.pageView()->pageRect(0).height() >= viewport->height() - 40);
        preview.setZoomMode(TReportPreview_Form::ZoomMode::PageWidth);
        QVERIFY(preview.pageView()->pageRect(0).width() <= viewport->width());
        QVERIFY(preview.pageView()->pageRect(0).width() >= viewport->width() - 40);

        // Find: the page of the hit comes into view; again finds the next hit; misses are told.
        const PreparedReport &r = report.prepared();
        QVERIFY(preview.findNext(QStringLiteral("f0250")));
        QCOMPARE(preview.foundPage(), pageOf(r, QStringLiteral("F0250")));
        QCOMPARE(preview.currentPage(), preview.foundPage());
        QVERIFY(preview.findNext(QStringLiteral("Holzart Ki")));
        const int first = preview.foundPage();
        QVERIFY(preview.findNext(QStringLiteral("Holzart Ki")));
        QCOMPARE(preview.foundPage(), first + 1);   // repeated header on the next page
        QVERIFY(!preview.findNext(QStringLiteral("gibt es nicht")));
        QCOMPARE(preview.statusText(), QStringLiteral("Nicht gefunden: gibt es nicht"));

        // Outline: one entry per species; choosing one shows its page.
        QTreeWidget *outline = preview.outlineTree();
        QCOMPARE(outline->topLevelItemCount(), 5);
        QTreeWidgetItem *ei = outline->topLevelItem(1);
        QCOMPARE(ei->text(0), QStringLiteral("Ei"));
        emit outline->itemActivated(ei, 0);
        QCOMPARE(preview.currentPage(), pageOf(r, QStringLiteral("Holzart Ei")));
        preview.action(QStringLiteral("LastPage"))->trigger();
        QCOMPARE(outline->currentItem()->text(0), QStringLiteral("Lä"));   // the outline follows the page

        // The window as a user sees it, for the documentation.
        if (qEnvironmentVariableIsSet("WZX_PREVIEW_SCREENSHOT")) {
            preview.resize(1280, 900);
            preview.setZoomPercent(100);
            preview.findNext(QStringLiteral("F0270"));
            QVERIFY(preview.grab().save(qEnvironmentVariable("WZX_PREVIEW_SCREENSHOT")));
        }
    }

    void printsExportsAndSetsUpPages()
    {
        Report report;
        report.setBaseFolder(m_folder->path()); // the caller says where templates lie
        bindList(report);
        QVERIFY(report.loadFromFile(QStringLiteral("Fuhrenliste.fr3")));
        QVERIFY(report.prepare());
        TReportPreview_Form preview(report);
        preview.show();
        QTemporaryDir dir;

        // Printing onto a PDF-format printer, all pages and a range.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("gedruckt.pdf")));
        preview.printTo(printer);
        QCOMPARE(pdfPages(printer.outputFileName()), 12);
        QVERIFY(pdfPageText(printer.outputFileName(), 3).contains(QStringLiteral("Seite 3 von 12")));
        QPrinter range(QPrinter::HighResolution);
        range.setOutputFormat(QPrinter::PdfFormat);
        range.setOutputFileName(dir.filePath(QStringLiteral("bereich.pdf")));
        range.setPrintRange(QPrinter::PageRange);
        range.setFromTo(2, 3);
        preview.printTo(range);
        QCOMPARE(pdfPages(range.outputFileName()), 2);
        QVERIFY(pdfPageText(range.outputFileName(), 1).contains(QStringLiteral("Seite 2 von 12")));

        // Export.
        const QString pdf = dir.filePath(QStringLiteral("export.pdf"));
        QVERIFY(preview.exportPdf(pdf));
        QCOMPARE(pdfPages(pdf), 12);
        QVERIFY(pdfPageText(pdf, 12).contains(QStringLiteral("Gesamt")));

        // Page setup prepares again: landscape holds fewer rows per page.
        PageSettings landscape = report.layout()->page;
        landscape.landscape = true;
        QVERIFY(preview.applyPageSettings(landscape));
        QCOMPARE(report.prepared().pageSize(0), QSizeF(297, 210));
        QVERIFY(preview.pageCount() > 12);
        QVERIFY(report.prepared().pageTexts(0).contains(QStringLiteral("Seite 1 von %1").arg(preview.pageCount())));

        // "Bearbeiten" asks the desktop to open the template file.
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        preview.action(QStringLiteral("Edit"))->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(m_folder->path() + QStringLiteral("Fuhrenliste.fr3"))}));
    }

    // The printouts' way in: a missing template is an error message, not an empty preview; an
    // existing one opens the preview with its pages.
    void printJobShowsPreviewOrError()
    {
        ScriptedInteraction interaction;
        ReportQuery fuhren(QStringLiteral("FUHRE_Query"), QStringLiteral("frxFUHRE"), db(), {QStringLiteral("select * from FUHRE order by HOLZART, F_ID")});
        ReportQuery staemme(QStringLiteral("STAMM_Query"), QStringLiteral("frxSTAMM"), db(), {QStringLiteral("select * from STAMM where S_F_ID = :F_ID")});
        staemme.setMaster(&fuhren);
        PrintJob job;
        job.templateFile = QStringLiteral("FuhrinfoA.fr3");
        job.datasets = {&fuhren, &staemme};
        const ShowReport show = previewShowReport(nullptr);
        if (QFile::exists(m_folder->path() + job.templateFile))
            QVERIFY(QFile::remove(m_folder->path() + job.templateFile));
        show(job);
        QCOMPARE(interaction.errors, (QStringList{QStringLiteral("Vorlage nicht gefunden: ") + m_folder->path() + QStringLiteral("FuhrinfoA.fr3")}));
        QCOMPARE(interaction.busyDepth, 0);

        job.templateFile = QStringLiteral("Fuhrenliste.fr3");
        // The preview opens on the first page while the others are prepared; it is looked at once
        // "Abbrechen" has gone, with every page there.
        int shownPages = -1;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<TReportPreview_Form *>(QApplication::activeModalWidget());
            if (!preview || preview->findChild<QPushButton *>(QStringLiteral("Abbrechen_Btn"))->isVisible())
                return;
            poll.stop();
            shownPages = preview->pageCount();
            preview->reject();
        });
        poll.start();
        show(job);
        QCOMPARE(shownPages, 12);
        QCOMPARE(interaction.errors.size(), 1);
    }

    // Printing and export show their progress with "Abbrechen" from the first page on; cancelled, the
    // export leaves no file and the window says so instead of reporting an error.
    void printAndExportCanBeCancelled()
    {
        ScriptedInteraction interaction;
        Report report;
        report.setBaseFolder(m_folder->path());
        bindList(report);
        QVERIFY(report.loadFromFile(QStringLiteral("Fuhrenliste.fr3")));
        QVERIFY(report.prepare());
        TReportPreview_Form preview(report);
        preview.show();
        QTemporaryDir dir;
        auto *cancel = preview.findChild<QPushButton *>(QStringLiteral("Abbrechen_Btn"));
        QVERIFY(cancel);
        QString seen;
        bool cancelShown = false;
        const auto clickCancel = [&] {
            seen = preview.statusText();
            cancelShown = cancel->isVisible();
            cancel->click();
        };

        const QString pdf = dir.filePath(QStringLiteral("export.pdf"));
        QTimer::singleShot(0, &preview, clickCancel);
        QVERIFY(!preview.exportPdf(pdf));
        QCOMPARE(seen, QStringLiteral("Seite 1 von 12 exportiert ..."));
        QVERIFY(cancelShown);
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(preview.statusText(), QStringLiteral("Abgebrochen."));
        QVERIFY(!cancel->isVisible());

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("gedruckt.pdf")));
        QTimer::singleShot(0, &preview, clickCancel);
        preview.printTo(printer);
        QCOMPARE(seen, QStringLiteral("Seite 1 von 12 gedruckt ..."));
        QCOMPARE(preview.statusText(), QStringLiteral("Abgebrochen."));
        QVERIFY(interaction.errors.isEmpty());

        // Not cancelled, the whole report is written.
        QVERIFY(preview.exportPdf(pdf));
        QCOMPARE(pdfPages(pdf), 12);
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
