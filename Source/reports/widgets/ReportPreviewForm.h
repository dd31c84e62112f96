// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/data/PrintJob.h"
#include "reports/engine/Report.h"

#include <QDialog>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace wzx {

class TReportPageView;

// The report preview: the prepared pages of a Report with zoom (page width, whole page,
// percentages), page navigation, find, print, page setup, PDF export, the outline of groups, and
// "Bearbeiten", which opens the template file in the system's editor. The pages themselves cannot
// be edited. The Report must outlive the window (page setup prepares it again).
class TReportPreview_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPreview_Form(reports::Report &report, QWidget *parent = nullptr);
    ~TReportPreview_Form() override;

    enum class ZoomMode { Percent, PageWidth, WholePage };
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const;          // the effective zoom, also for the fitting modes

    int pageCount() const;
    int currentPage() const;          // 0-based: the page at the top of the view
    void goToPage(int page);

    // Finds the next occurrence of a text (without regard to case) after the last one found,
    // continuing from the first page at the end; marks it and scrolls to it. False if none.
    bool findNext(const QString &text);
    int foundPage() const { return m_foundPage; }

    // Prints the pages (all, or the printer's page range) onto the printer.
    void printTo(QPrinter &printer);
    bool exportPdf(const QString &path, bool archival = false);   // archival: PDF/A-1b
    // Takes new page settings and prepares the report again.
    bool applyPageSettings(const reports::PageSettings &page);
    // Opens the template in the system's editor for its type; false if that failed.
    bool editTemplate();

    // A long printout: the window is shown with the pages prepared so far while the rest are being
    // prepared. beginPreparing shows "Abbrechen" and holds back printing, export and page setup;
    // preparingProgress shows the pages so far and handles the window's events, false once the user
    // has chosen "Abbrechen" or closed the window; endPreparing shows the whole report.
    void beginPreparing();
    bool preparingProgress(int pages);
    void endPreparing();
    bool cancelRequested() const { return m_cancelRequested; }
    // What the printout covers and its estimated pages (PrintJob's summary), shown with the progress.
    void setExpected(const QString &summary, int pages);
    void reject() override;

    TReportPageView *pageView() const { return m_view; }
    QTreeWidget *outlineTree() const { return m_outline; }
    QAction *action(const QString &objectName) const;
    QString statusText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar(QToolBar *bar);
    void showReport();
    void applyZoom();
    void updatePageControls();
    void scrollToPoint(int page, const QPointF &mm, bool center);
    void print();
    void exportPdfAsked();
    void pageSetup();
    void setStatus(const QString &text);
    // Runs a long step over the pages (printing, export) with "Seite N von M <done> ..." and
    // "Abbrechen": work gets the callback to call after each page; false when it was cancelled.
    bool runWithProgress(const QString &done, const std::function<bool(const std::function<bool(int, int)> &)> &work);
    void holdWholeReportActions(bool hold);

    reports::Report &m_report;
    TReportPageView *m_view;
    QScrollArea *m_scroll;
    QSplitter *m_splitter;
    QTreeWidget *m_outline;
    std::vector<QTreeWidgetItem *> m_outlineItems;   // in page order
    QComboBox *m_zoomCombo;
    QSpinBox *m_pageBox;
    QLabel *m_pageCountLabel;
    QLineEdit *m_findEdit;
    QLabel *m_status;
    QPushButton *m_cancelButton;
    bool m_preparing = false;
    bool m_runningLong = false;
    bool m_cancelRequested = false;
    QString m_summary;
    int m_expectedPages = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_percent = 100;
    int m_foundPage = -1;
    int m_foundItem = -1;
    QString m_foundText;
};

// Shows a prepared report in the preview, modal. The Report must be prepared.
void showPreparedReport(reports::Report &report, QWidget *parent);

// The window application's ShowReport for the printouts: load the job's template, prepare and
// show the preview; a missing or faulty template or a failing dataset is shown as an error
// ("Vorlage nicht gefunden: …") instead of an empty preview.
ShowReport previewShowReport(QWidget *parent);

} // namespace wzx
