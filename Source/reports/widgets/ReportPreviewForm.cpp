// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/widgets/ReportPreviewForm.h"

#include "reports/data/PrintJobReport.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/widgets/ReportPageSetupDialog.h"
#include "reports/widgets/ReportPageView.h"
#include "common/UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <optional>

namespace wzx {

namespace {
// Zoom steps in percent for the − and + actions; the combo lists them after its two fitted modes,
// so items 0 and 1 are the fit modes and every later item carries its percent as data.
constexpr int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
const QString kPageWidth = QStringLiteral("Seitenbreite");
const QString kWholePage = QStringLiteral("Ganze Seite");
} // namespace

TReportPreview_Form::TReportPreview_Form(reports::Report &report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview_Form"));
    setWindowTitle(QStringLiteral("Vorschau"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 1000);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_outline = new QTreeWidget(m_splitter);
    m_outline->setHeaderLabel(QStringLiteral("Gliederung"));
    m_scroll = new QScrollArea(m_splitter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Created without a parent; setWidget hands it to the scroll area, which then owns it.
    m_view = new TReportPageView;
    m_scroll->setWidget(m_view);
    // The view sets its own size (updateSize, applyZoom); the scroll area only scrolls it.
    m_scroll->setWidgetResizable(false);
    // The filter on the viewport catches Ctrl+wheel for zooming and viewport resizes for the
    // fitted modes.
    m_scroll->viewport()->installEventFilter(this);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 720});
    layout->addWidget(m_splitter, 1);
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 6, 0);
    m_status = new QLabel(this);
    m_status->setContentsMargins(6, 2, 6, 2);
    statusRow->addWidget(m_status, 1);
    // Offered while a long printout is still being prepared behind the pages shown.
    m_cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("Abbrechen_Btn"));
    m_cancelButton->hide();
    // Only a flag: the loops of preparing, printing and exporting read it through the callbacks of
    // preparingProgress and runWithProgress and stop when it is set.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    statusRow->addWidget(m_cancelButton);
    layout->addLayout(statusRow);

    // Must come before showReport(), which uses the actions found by name, the page spin box and
    // the count label.
    buildToolBar(bar);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageControls(); });
    connect(m_outline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // The outline item carries its page in UserRole and its vertical position in millimetres
        // in UserRole + 1, as showReport() stores them.
        scrollToPoint(item->data(0, Qt::UserRole).toInt(), QPointF(0, item->data(0, Qt::UserRole + 1).toDouble()), false);
    });
    // A single click jumps as activation does.
    connect(m_outline, &QTreeWidget::itemClicked, m_outline, &QTreeWidget::itemActivated);
    showReport();
}

TReportPreview_Form::~TReportPreview_Form() = default;

// The actions that need every page: printing, exporting, preparing anew.
static const char *const kWholeReportActions[] = {"Print", "ExportPdf", "PageSetup", "Edit"};

void TReportPreview_Form::beginPreparing()
{
    // The flag goes first so that reject() stops the preparation instead of closing; showReport()
    // then shows the pages ready so far.
    m_preparing = true;
    m_cancelRequested = false;
    m_cancelButton->show();
    showReport();
    holdWholeReportActions(true);
    preparingProgress(pageCount());
}

void TReportPreview_Form::setExpected(const QString &summary, int pages)
{
    m_summary = summary;
    m_expectedPages = pages;
}

void TReportPreview_Form::holdWholeReportActions(bool hold)
{
    // Every name in kWholeReportActions must be an object name set in buildToolBar, since action()
    // returns null for any other.
    for (const char *name : kWholeReportActions)
        action(QLatin1String(name))->setEnabled(!hold);
}

bool TReportPreview_Form::preparingProgress(int pages)
{
    // Read before setReport() changes the view's size, then restored with goToPage, so the reader
    // stays on the page being viewed while pages are added.
    const int page = currentPage();
    m_view->setReport(m_report.preparedShared());
    m_pageBox->setMaximum(qMax(1, pages));
    // With 8 pages prepared out of about 120 expected this reads "von 8 (etwa 120) ..."; once the
    // count reaches the estimate the estimate is dropped.
    m_pageCountLabel->setText(m_expectedPages > pages ? QStringLiteral("von %1 (etwa %2) ...").arg(pages).arg(m_expectedPages)
                                                      : QStringLiteral("von %1 ...").arg(pages));
    const QString prepared = QStringLiteral("%1 Seiten vorbereitet ...").arg(pages);
    setStatus(m_summary.isEmpty() ? prepared : m_summary + QStringLiteral(": ") + prepared);
    applyZoom();
    if (page > 0)
        goToPage(page);
    // Lets the window repaint and the cancel button be clicked; the false returned after a cancel
    // tells the preparation to stop.
    QApplication::processEvents();
    return !m_cancelRequested;
}

void TReportPreview_Form::endPreparing()
{
    m_preparing = false;
    m_cancelButton->hide();
    holdWholeReportActions(false);
    // showReport() rebuilds the view with the finished pages; the page in view is kept across it.
    const int page = currentPage();
    showReport();
    setStatus(QString());
    if (page > 0)
        goToPage(page);
}

void TReportPreview_Form::reject()
{
    // Closing while the pages are still being prepared, printed or exported stops that first.
    if (m_preparing || m_runningLong) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void TReportPreview_Form::buildToolBar(QToolBar *bar)
{
    // SP_CustomBase stands for "no icon"; the slot may be any callable, and the action is returned
    // so the caller can add a tooltip or change its text.
    auto add = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(icon == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(icon), text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Print"), QStringLiteral("Drucken"), QStyle::SP_CustomBase, QKeySequence::Print, [this] { print(); });
    add(QStringLiteral("ExportPdf"), QStringLiteral("PDF"), QStyle::SP_DialogSaveButton, QKeySequence::Save, [this] { exportPdfAsked(); })
        ->setToolTip(QStringLiteral("Als PDF-Datei exportieren"));
    add(QStringLiteral("PageSetup"), QStringLiteral("Seite einrichten"), QStyle::SP_CustomBase, QKeySequence(), [this] { pageSetup(); });
    bar->addSeparator();

    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(QStringLiteral("Zoom_Combo"));
    m_zoomCombo->addItem(kPageWidth);
    m_zoomCombo->addItem(kWholePage);
    for (int p : kZoomSteps)
        m_zoomCombo->addItem(QStringLiteral("%1 %").arg(p), p);
    m_zoomCombo->setToolTip(QStringLiteral("Zoom"));
    bar->addWidget(m_zoomCombo);
    // activated fires only on the user's choice, so the setCurrentIndex calls in applyZoom do not
    // come back here.
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoomMode(ZoomMode::PageWidth);
        else if (index == 1)
            setZoomMode(ZoomMode::WholePage);
        else
            setZoomPercent(m_zoomCombo->itemData(index).toInt());
    });
    add(QStringLiteral("ZoomOut"), QStringLiteral("Verkleinern"), QStyle::SP_CustomBase, QKeySequence::ZoomOut, [this] {
        // zoomPercent() comes from the scale in use, so the steps work from a fitted zoom too. The
        // largest step below it: 110 % gives 100, 100 gives 75, and 20 gives 25, the smallest
        // step.
        const int now = zoomPercent();
        int next = kZoomSteps[0];
        for (int p : kZoomSteps)
            if (p < now) next = p;
        setZoomPercent(next);
    })->setText(QStringLiteral("−"));
    add(QStringLiteral("ZoomIn"), QStringLiteral("Vergrößern"), QStyle::SP_CustomBase, QKeySequence::ZoomIn, [this] {
        // The smallest step above the current zoom: 110 % gives 125, 100 gives 125; at 400 it
        // stays 400.
        const int now = zoomPercent();
        int next = kZoomSteps[std::size(kZoomSteps) - 1];
        for (int i = int(std::size(kZoomSteps)) - 1; i >= 0; --i)
            if (kZoomSteps[i] > now) next = kZoomSteps[i];
        setZoomPercent(next);
    })->setText(QStringLiteral("+"));
    action(QStringLiteral("ZoomOut"))->setToolTip(QStringLiteral("Verkleinern"));
    action(QStringLiteral("ZoomIn"))->setToolTip(QStringLiteral("Vergrößern"));
    bar->addSeparator();

    add(QStringLiteral("FirstPage"), QString(), QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(0); })
        ->setToolTip(QStringLiteral("Erste Seite"));
    add(QStringLiteral("PriorPage"), QString(), QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp), [this] { goToPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Vorherige Seite"));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("Page_Spin"));
    m_pageBox->setMinimum(1);
    // valueChanged then fires only on Enter or on leaving the box, not for each digit typed.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    // The spin box counts from 1, goToPage from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page - 1); });
    m_pageCountLabel = new QLabel(bar);
    m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pageCountLabel);
    add(QStringLiteral("NextPage"), QString(), QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown), [this] { goToPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Nächste Seite"));
    add(QStringLiteral("LastPage"), QString(), QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(pageCount() - 1); })
        ->setToolTip(QStringLiteral("Letzte Seite"));
    bar->addSeparator();

    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(QStringLiteral("Find_Edit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Suchen"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(160);
    bar->addWidget(m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findNext(m_findEdit->text()); });
    add(QStringLiteral("FindNext"), QStringLiteral("Weitersuchen"), QStyle::SP_CustomBase, QKeySequence::FindNext, [this] { findNext(m_findEdit->text()); });
    // Ctrl+F focuses the search field through an action of the dialog, which the tool bar does not
    // show.
    auto *focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] { m_findEdit->setFocus(); m_findEdit->selectAll(); });
    addAction(focusFind);
    bar->addSeparator();

    // A checkable action passes its checked state, which shows or hides the outline.
    QAction *outline = add(QStringLiteral("Outline"), QStringLiteral("Gliederung"), QStyle::SP_CustomBase, QKeySequence(), [this](bool on) { m_outline->setVisible(on); });
    outline->setCheckable(true);
    add(QStringLiteral("Edit"), QStringLiteral("Bearbeiten"), QStyle::SP_CustomBase, QKeySequence(), [this] { editTemplate(); })
        ->setToolTip(QStringLiteral("Vorlage im Editor öffnen"));
    // Closing goes through reject(), so during long work it cancels rather than closes.
    add(QStringLiteral("Close"), QStringLiteral("Schließen"), QStyle::SP_CustomBase, QKeySequence(), [this] { reject(); });
}

QAction *TReportPreview_Form::action(const QString &objectName) const
{
    // Actions are looked up by object name among all children; null when no child has that name.
    return findChild<QAction *>(objectName);
}

QString TReportPreview_Form::statusText() const { return m_status->text(); }

void TReportPreview_Form::setStatus(const QString &text) { m_status->setText(text); }

void TReportPreview_Form::showReport()
{
    const auto prepared = m_report.preparedShared();
    if (!prepared->title.isEmpty())
        setWindowTitle(QStringLiteral("Vorschau - %1").arg(prepared->title));
    m_view->setReport(prepared);
    // A found position indexes items of the old pages, so it restarts.
    m_foundPage = m_foundItem = -1;
    m_outline->clear();
    m_outlineItems.clear();
    std::vector<QTreeWidgetItem *> parents;
    for (const reports::OutlineEntry &e : prepared->outline) {
        // Each entry goes under the nearest earlier entry of a lower level: levels 0, 1, 1, 0 put
        // the second and third under the first, the fourth at the top. The stack is only popped,
        // so a jump from 0 to 2 nests directly under the level-0 entry.
        while (int(parents.size()) > e.level)
            parents.pop_back();
        auto *item = parents.empty() ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.y);
        parents.push_back(item);
        // m_outlineItems keeps the entries in report order for updatePageControls.
        m_outlineItems.push_back(item);
    }
    const bool hasOutline = !prepared->outline.empty();
    m_outline->setVisible(hasOutline);
    action(QStringLiteral("Outline"))->setEnabled(hasOutline);
    action(QStringLiteral("Outline"))->setChecked(hasOutline);
    action(QStringLiteral("Edit"))->setEnabled(!m_report.templatePath().isEmpty());
    // At least 1, so the spin box keeps a valid range even for a report without pages.
    m_pageBox->setMaximum(qMax(1, pageCount()));
    m_pageCountLabel->setText(QStringLiteral("von %1").arg(pageCount()));
    applyZoom();
    updatePageControls();
}

int TReportPreview_Form::pageCount() const { return m_view->report() ? m_view->report()->pageCount() : 0; }

void TReportPreview_Form::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom();
}

void TReportPreview_Form::setZoomPercent(int percent)
{
    m_zoomMode = ZoomMode::Percent;
    // Clamped to 10–800 %, wider than the steps so that other values can be set.
    m_percent = qBound(10, percent, 800);
    applyZoom();
}

int TReportPreview_Form::zoomPercent() const
{
    // Percent is relative to the screen's logical resolution: at 96 dpi, 3.78 px/mm is 100 %.
    return int(std::lround(m_view->pixelsPerMm() / (logicalDpiX() / 25.4) * 100.0));
}

void TReportPreview_Form::applyZoom()
{
    // Taken before rescaling, so the same page is brought back into view at the new scale.
    const int page = currentPage();
    const double screenPxPerMm = logicalDpiX() / 25.4;
    double pxPerMm = screenPxPerMm * m_percent / 100.0;
    const reports::PreparedReport *r = m_view->report();
    if (r && r->pageCount() > 0 && m_zoomMode != ZoomMode::Percent) {
        const QSizeF size = r->pageSize(0);
        // The fitted modes use the first page's size; the area is the viewport less a gap and 2 px
        // on each side. A 900 × 1000 viewport gives 872 × 972; for 210 × 297 mm that is 4.15 px/mm
        // by width and 3.27 by height, so the whole page uses 3.27.
        const QSize area = m_scroll->viewport()->size() - QSize(2 * TReportPageView::kGap + 4, 2 * TReportPageView::kGap + 4);
        const double byWidth = area.width() / size.width();
        pxPerMm = m_zoomMode == ZoomMode::PageWidth ? byWidth : qMin(byWidth, area.height() / size.height());
    }
    m_view->setPixelsPerMm(pxPerMm);
    // The view is kept at least as wide as the viewport, so the pages centre within it.
    m_view->resize(qMax(m_view->sizeHint().width(), m_scroll->viewport()->width()), m_view->sizeHint().height());
    if (m_zoomMode == ZoomMode::PageWidth)
        m_zoomCombo->setCurrentIndex(0);
    else if (m_zoomMode == ZoomMode::WholePage)
        m_zoomCombo->setCurrentIndex(1);
    else {
        const int index = m_zoomCombo->findData(m_percent);
        // A percent that is not a step, such as 110, leaves no item selected and sets the text to
        // "110 %".
        if (index >= 0) {
            m_zoomCombo->setCurrentIndex(index);
        } else {
            m_zoomCombo->setCurrentIndex(-1);
            m_zoomCombo->setEditText(QStringLiteral("%1 %").arg(m_percent));
        }
    }
    // currentPage() gives -1 only without pages, when there is nothing to restore.
    if (page >= 0)
        goToPage(page);
}

int TReportPreview_Form::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // The point one gap and a pixel below the top of the viewport. After goToPage sets the value
    // to a page's top less kGap, this probes top + 1, which pageAt resolves to that same page, so
    // the two agree.
    return m_view->pageAt(m_scroll->verticalScrollBar()->value() + TReportPageView::kGap + 1);
}

void TReportPreview_Form::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(0, page, pageCount() - 1);
    // Leaves one gap of desk above the page.
    m_scroll->verticalScrollBar()->setValue(m_view->pageRect(page).top() - TReportPageView::kGap);
    updatePageControls();
}

void TReportPreview_Form::scrollToPoint(int page, const QPointF &mm, bool center)
{
    const QPoint p = m_view->pointOf(page, mm);
    const int viewport = m_scroll->viewport()->height();
    // When centring, the point lands a third of the way down, and ensureVisible brings it into
    // view sideways with 40 px to spare.
    m_scroll->verticalScrollBar()->setValue(center ? p.y() - viewport / 3 : p.y() - TReportPageView::kGap);
    if (center)
        m_scroll->ensureVisible(p.x(), p.y(), 40, viewport / 3);
    updatePageControls();
}

void TReportPreview_Form::updatePageControls()
{
    const int page = currentPage();
    // Blocked so that setting the spin box does not call goToPage back.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    action(QStringLiteral("FirstPage"))->setEnabled(page > 0);
    action(QStringLiteral("PriorPage"))->setEnabled(page > 0);
    action(QStringLiteral("NextPage"))->setEnabled(page >= 0 && page < pageCount() - 1);
    action(QStringLiteral("LastPage"))->setEnabled(page >= 0 && page < pageCount() - 1);
    // The outline follows: the last entry that starts on or before this page.
    QTreeWidgetItem *current = nullptr;
    // Relies on the entries being in page order: the scan stops at the first entry beyond the
    // current page.
    for (QTreeWidgetItem *item : m_outlineItems) {
        if (item->data(0, Qt::UserRole).toInt() > page)
            break;
        current = item;
    }
    if (current && m_outline->currentItem() != current) {
        // Blocked so that following the scroll position does not fire the outline's signals.
        const QSignalBlocker blockOutline(m_outline);
        m_outline->setCurrentItem(current);
    }
}

bool TReportPreview_Form::findNext(const QString &text)
{
    const reports::PreparedReport *r = m_view->report();
    if (!r || text.isEmpty())
        return false;
    // A new text (case ignored) starts again from the current page; the same text continues after
    // the last hit.
    if (text.compare(m_foundText, Qt::CaseInsensitive) != 0) {
        m_foundText = text;
        m_foundPage = -1;
        m_foundItem = -1;
    }
    // Search from the item after the last hit (or from the current page), once round.
    int page = m_foundPage >= 0 ? m_foundPage : qMax(0, currentPage());
    int item = m_foundPage >= 0 ? m_foundItem + 1 : 0;
    // pageCount + 1 visits reach the starting page a second time, from its first item, so hits
    // before the starting item count too: with 3 pages, starting on page 1 at item 5, it reads 1
    // (from 5), 2, 0, then 1 from item 0.
    for (int visited = 0; visited <= r->pageCount(); ++visited) {
        const auto shown = r->page(page);
        const auto &items = shown->items;
        for (; item < int(items.size()); ++item) {
            if (items[size_t(item)].kind == reports::ReportObject::Kind::Text
                && items[size_t(item)].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                m_view->setMark(page, items[size_t(item)].rect);
                scrollToPoint(page, items[size_t(item)].rect.topLeft(), true);
                setStatus(QStringLiteral("Gefunden auf Seite %1").arg(page + 1));
                return true;
            }
        }
        page = (page + 1) % r->pageCount();
        item = 0;
    }
    // Nothing found: the mark is removed; the last hit stays the starting point of the next
    // search.
    m_view->setMark(-1, QRectF());
    setStatus(QStringLiteral("Nicht gefunden: %1").arg(text));
    return false;
}

void TReportPreview_Form::printTo(QPrinter &printer)
{
    const reports::PreparedReport &r = m_report.prepared();
    if (r.pageCount() == 0)
        return;
    const QSizeF size = r.pageSize(0);
    // A page wider than tall is given to the printer upright with landscape orientation: 297 × 210
    // mm becomes 210 × 297 landscape. Full page and no margins, since the report's margins are
    // inside its pages.
    const bool landscape = size.width() > size.height();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    int first = 0, last = r.pageCount() - 1;
    // fromPage() is 0 when no range was entered; the dialog counts from 1, so both ends are
    // converted, and a toPage past the end is cut to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = qMin(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = qMax(0, currentPage());
    }
    // paintPages reports each page through the callback that runWithProgress supplies, and its
    // false on a cancel ends the run.
    const bool printed = runWithProgress(QStringLiteral("gedruckt"), [&](const auto &pageDone) {
        return reports::paintPages(printer, r, first, last, pageDone);
    });
    if (!printed)
        printer.abort();
}

bool TReportPreview_Form::runWithProgress(const QString &done,
                                          const std::function<bool(const std::function<bool(int, int)> &)> &work)
{
    m_runningLong = true;
    m_cancelRequested = false;
    m_cancelButton->show();
    holdWholeReportActions(true);
    // Not started yet: isValid() is false, so the first callback updates at once.
    QElapsedTimer sinceUpdate;
    // The first page shows the progress at once, the others every 100 ms.
    const bool finished = work([&](int pages, int total) {
        // Within 100 ms of the last update only the cancel flag is returned.
        if (sinceUpdate.isValid() && sinceUpdate.elapsed() < 100)
            return !m_cancelRequested;
        sinceUpdate.start();
        setStatus(QStringLiteral("Seite %1 von %2 %3 ...").arg(pages).arg(total).arg(done));
        // Lets the cancel button and closing be handled while the work runs.
        QApplication::processEvents();
        return !m_cancelRequested;
    });
    m_runningLong = false;
    m_cancelButton->hide();
    holdWholeReportActions(false);
    setStatus(finished ? QString() : QStringLiteral("Abgebrochen."));
    return finished;
}

void TReportPreview_Form::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    // The dialog's range covers all pages, at least 1 even when there are none.
    dialog.setMinMax(1, qMax(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

bool TReportPreview_Form::exportPdf(const QString &path, bool archival)
{
    bool written = false;
    const bool finished = runWithProgress(QStringLiteral("exportiert"), [&](const auto &pageDone) {
        // The per-page callback is installed only for this export and removed after it.
        m_report.setPageWritten(pageDone);
        written = m_report.exportToPdf(path, archival);
        m_report.setPageWritten({});
        // A failed export that was not cancelled counts as finished, so its error is shown below;
        // a cancelled one ends with "Abgebrochen." and no message.
        return written || !m_cancelRequested;
    });
    if (!finished)
        return false;
    if (!written) {
        ShowErrorMessage(m_report.errorText());
        return false;
    }
    setStatus(QStringLiteral("Exportiert: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void TReportPreview_Form::exportPdfAsked()
{
    // The file name is suggested from the template's base name, "Bericht" when there is none.
    QString suggestion = QFileInfo(m_report.templatePath()).completeBaseName();
    if (suggestion.isEmpty())
        suggestion = QStringLiteral("Bericht");
    // The second filter writes PDF/A-1b, for printouts kept in an archive.
    const QString plain = QStringLiteral("PDF-Dateien (*.pdf)");
    const QString archival = QStringLiteral("PDF/A-1b für das Archiv (*.pdf)");
    // Receives the filter the user picks; comparing it with the archival filter decides PDF/A.
    QString chosen = plain;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF exportieren"), suggestion + QStringLiteral(".pdf"),
                                                      plain + QStringLiteral(";;") + archival, &chosen);
    if (!path.isEmpty())
        exportPdf(path, chosen == archival);
}

bool TReportPreview_Form::applyPageSettings(const reports::PageSettings &page)
{
    // Kept to restore if the new settings cannot be prepared; defaults when there is no layout.
    const reports::PageSettings before = m_report.layout() ? m_report.layout()->page : reports::PageSettings();
    m_report.setPageSettings(page);
    // Held for the rest of the function, across both preparations.
    BusyScope busy;
    // On failure the error is shown, the old settings are set and prepared again so the preview
    // still shows pages; that second preparation's result is not checked.
    if (!m_report.prepare()) {
        ShowErrorMessage(m_report.errorText());
        m_report.setPageSettings(before);
        m_report.prepare();
        showReport();
        return false;
    }
    showReport();
    return true;
}

void TReportPreview_Form::pageSetup()
{
    if (!m_report.layout())
        return;
    TReportPageSetup_Dialog dialog(m_report.layout()->page, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSettings(dialog.pageSettings());
}

bool TReportPreview_Form::editTemplate()
{
    const QString path = m_report.templatePath();
    if (path.isEmpty())
        return false;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        ShowErrorMessage(QStringLiteral("Die Vorlage kann nicht geöffnet werden: %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void TReportPreview_Form::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fitted modes follow the window's new size.
    applyZoom();
}

bool TReportPreview_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Wheel && (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier)) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            // One zoom step per wheel event, whatever the delta; returning true keeps the scroll
            // area from scrolling.
            action(delta > 0 ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut"))->trigger();
            return true;
        }
        if (event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent)
            QMetaObject::invokeMethod(this, [this] { applyZoom(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void showPreparedReport(reports::Report &report, QWidget *parent)
{
    TReportPreview_Form preview(report, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

ShowReport previewShowReport(QWidget *parent)
{
    // Each job gets its own report, which the callbacks below capture by reference.
    return [parent](const PrintJob &job) {
        reports::Report report;
        // The preview opens with the first page; the others are prepared while it is shown, and
        // "Abbrechen" (or closing it) stops them.
        std::unique_ptr<TReportPreview_Form> preview;
        // Busy from the start until the first page is ready or preparation ends.
        std::optional<BusyScope> busy(std::in_place);
        QElapsedTimer sinceUpdate;
        // The first finished page opens the preview; after that the progress shows at most every
        // 100 ms, and the value returned lets preparation go on.
        report.setPageFinished([&](int pages) {
            if (!preview) {
                // Released before the preview appears.
                busy.reset();
                preview = std::make_unique<TReportPreview_Form>(report, parent);
                preview->setExpected(job.summary, job.expectedPages);
                preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
                // Shown modal without exec, because preparation keeps running inside this call;
                // the preview then lives only in this function.
                preview->setWindowModality(Qt::ApplicationModal);
                preview->show();
                preview->beginPreparing();
                sinceUpdate.start();
                return !preview->cancelRequested();
            }
            // Between updates preparation simply continues; a cancel is seen at the next update.
            if (sinceUpdate.elapsed() < 100)
                return true;
            sinceUpdate.start();
            return preview->preparingProgress(pages);
        });
        const bool prepared = prepareReport(report, job);
        // Cleared because the callback refers to locals of this function.
        report.setPageFinished({});
        busy.reset();
        if (!prepared) {
            // On failure the preview closes; the error shows only when the user did not cancel.
            preview.reset();
            if (!report.wasCancelled())
                ShowErrorMessage(report.errorText());
            return;
        }
        // No page reported during preparation: the finished report opens in a preview of its own.
        if (!preview) {
            showPreparedReport(report, parent);
            return;
        }
        // Preparation is over: the whole-report actions return, and the preview runs modally until
        // closed.
        preview->endPreparing();
        preview->exec();
    };
}

} // namespace wzx
