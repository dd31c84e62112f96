// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "Grafik": four charts over the figures of EvaluationChartData, a word instead of empty axes,
// and the charts copied or written as PNG or PDF.
#include "evaluation/widgets/EvaluationChartsTab.h"

#include "common/UserInteraction.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "evaluation/widgets/EvaluationChartBuilders.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wzx {

namespace {

// The size the charts are laid out at for a file when the tab has never been shown.
const QSize kDetachedSize(1000, 640);
// Class volume and count, species, period, and the audit's deviation per station and per sawmill.
constexpr int kChartCount = 6;

// The suffix test ignores case, so "Bild.PNG" stays as it is while "Bild" becomes "Bild.png"; a
// name ending in another suffix, such as "Bild.pdf", gets ".png" added after it.
QString withSuffix(QString path, const QString &suffix)
{
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

// The path is shown with the platform's separators, for example backslashes on Windows.
void reportUnwritable(const QString &path)
{
    ShowErrorMessage(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
}

} // namespace

EvaluationChartsTab::EvaluationChartsTab(QWidget *parent)
    : QWidget(parent)
{
    // Each action is shared by its tool button, the page's context menu and every view's context
    // menu, so all of them run the same slot.
    auto *copyAction = new QAction(QStringLiteral("Kopieren"), this);
    copyAction->setToolTip(QStringLiteral("Die Grafik als Bild in die Zwischenablage kopieren"));
    connect(copyAction, &QAction::triggered, this, [this] { copyToClipboard(); });
    auto *pngAction = new QAction(QStringLiteral("Als PNG speichern…"), this);
    connect(pngAction, &QAction::triggered, this, &EvaluationChartsTab::saveAsPng);
    auto *pdfAction = new QAction(QStringLiteral("Als PDF speichern…"), this);
    connect(pdfAction, &QAction::triggered, this, &EvaluationChartsTab::saveAsPdf);

    // The headline can be selected with the mouse so its figures can be copied.
    m_summary = new QLabel(this);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto makeButton = [this](QAction *action) {
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    };
    m_copyButton = makeButton(copyAction);
    m_pngButton = makeButton(pngAction);
    m_pdfButton = makeButton(pdfAction);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_summary, 1);
    bar->addWidget(m_copyButton);
    bar->addWidget(m_pngButton);
    bar->addWidget(m_pdfButton);

    // This label takes the place of the charts whenever there is nothing to draw; its text is 1.2
    // times the normal size.
    m_emptyLabel = new QLabel(this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    QFont emptyFont = m_emptyLabel->font();
    emptyFont.setPointSizeF(emptyFont.pointSizeF() * 1.2);
    m_emptyLabel->setFont(emptyFont);

    m_chartsPage = new QWidget(this);
    auto *grid = new QGridLayout(m_chartsPage);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // The views fill a grid two columns wide, at row i / 2 and column i % 2; chart 4, for example,
    // lands in row 2, column 0. This order must match the order of the list in drawCharts.
    for (int i = 0; i < kChartCount; ++i) {
        auto *view = new QChartView(m_chartsPage);
        view->setRenderHint(QPainter::Antialiasing);
        // The minimum size is what makes the scroll area scroll instead of squeezing the charts.
        view->setMinimumSize(240, 220);
        grid->addWidget(view, i / 2, i % 2);
        m_views << view;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_chartsPage->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_chartsPage->addActions({copyAction, pngAction, pdfAction});
    for (QChartView *view : std::as_const(m_views)) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addActions({copyAction, pngAction, pdfAction});
    }

    // Below the height where axis labels and titles stay readable the charts scroll instead of
    // being squeezed or cut.
    m_chartsScroll = new QScrollArea(this);
    // Because the page is resizable it follows the viewport. Scroll bars appear only when the
    // viewport is smaller than the views' minimum sizes allow.
    m_chartsScroll->setWidget(m_chartsPage);
    m_chartsScroll->setWidgetResizable(true);
    m_chartsScroll->setFrameShape(QFrame::NoFrame);
    // The stack holds two pages: the empty label first, then the scrolled charts.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_emptyLabel);
    m_stack->addWidget(m_chartsScroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_stack, 1);

    // The tab starts with an empty list, which shows "Keine Fuhre in der Liste.", disables the
    // buttons and puts placeholder charts into the views.
    showTruckloads({}, QString(), QDate(), QDate());
}

EvaluationChartsTab::~EvaluationChartsTab()
{
    // The views hand back the charts they drew, and clearCharts deletes them; only the empty
    // placeholders are left with the views.
    clearCharts();
}

void EvaluationChartsTab::showTruckloads(const QList<qint64> &truckloadIds, const QString &species,
                                         const QDate &from, const QDate &to)
{
    // Species and count are stored before any check, because headline reads them once charts are
    // drawn.
    m_species = species;
    m_truckloadCount = int(truckloadIds.size());
    TMainDataModule *dm = MainDataModule();
    // The deviations are reset first, so an empty list, a closed database or a failed read leaves
    // none from an earlier call.
    m_deviations = {};
    // An empty list is reported in preference to a closed database.
    if (truckloadIds.isEmpty() || !dm || !dm->isOpen()) {
        m_data = EvaluationChartData();
        m_data.emptyReason = truckloadIds.isEmpty() ? QStringLiteral("Keine Fuhre in der Liste.")
                                                    : QStringLiteral("Keine Datenbank geöffnet.");
    } else {
        BusyScope busy;
        try {
            // Both reads share one try block. If the deviation read throws, the chart data that
            // was already loaded is replaced by empty data carrying the error text.
            m_data = loadEvaluationChartData(dm->database(), truckloadIds, species, from, to);
            m_deviations = audit::loadDeviationFigures(dm->database(), truckloadIds);
        } catch (const SqlError &e) {
            m_data = EvaluationChartData();
            m_data.emptyReason = QStringLiteral("Die Zahlen der Grafik konnten nicht gelesen werden:\n")
                                 + QString::fromUtf8(e.what());
        }
    }
    drawCharts();
}

void EvaluationChartsTab::clearCharts()
{
    for (QChartView *view : std::as_const(m_views)) {
        // The view gives up the chart it held; it is ours to delete.
        QChart *old = view->chart();
        view->setChart(new QChart);
        delete old;
    }
}

void EvaluationChartsTab::drawCharts()
{
    clearCharts();
    // Only m_data decides emptiness. The deviation charts are drawn even when they have no
    // figures.
    const bool empty = m_data.isEmpty();
    m_copyButton->setEnabled(!empty);
    m_pngButton->setEnabled(!empty);
    m_pdfButton->setEnabled(!empty);
    m_summary->setText(empty ? QString() : headline());
    if (empty) {
        m_emptyLabel->setText(m_data.emptyReason);
        m_stack->setCurrentWidget(m_emptyLabel);
        return;
    }
    // The index of each chart here is the index of its view, and it is the order that charts()
    // returns.
    const QList<QChart *> charts = {createClassChart(m_data, ClassMeasure::Volume),
                                    createClassChart(m_data, ClassMeasure::Count), createSpeciesChart(m_data),
                                    createPeriodChart(m_data),
                                    createDeviationChart(QStringLiteral("Volumenabweichung je Messstelle"),
                                                         QStringLiteral("Messstelle"), m_deviations.stations),
                                    createDeviationChart(QStringLiteral("Volumenabweichung je Sägewerk"),
                                                         QStringLiteral("Sägewerk"), m_deviations.sawmills)};
    // Each view releases its placeholder when it gets its new chart, so the placeholder is deleted
    // after setChart and not before.
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        QChart *placeholder = m_views[i]->chart();
        m_views[i]->setChart(charts[i]);
        delete placeholder;
    }
    m_stack->setCurrentWidget(m_chartsScroll);
}

QString EvaluationChartsTab::headline() const
{
    // Example: three truckloads with species empty or "Alle" give "3 Fuhren, Holzart: Alle – …",
    // with the number of trunks and the volume in fm after the dash.
    const QString truckloads = m_truckloadCount == 1 ? QStringLiteral("1 Fuhre")
                                                     : QStringLiteral("%1 Fuhren").arg(m_truckloadCount);
    const QString species = isEverySpecies(m_species) ? QStringLiteral("Alle") : m_species;
    return QStringLiteral("%1, Holzart: %2 – %3 Stämme, %4 fm")
        .arg(truckloads, species, chartNumber(double(m_data.totalCount), 0), chartNumber(m_data.totalVolume, 3));
}

QString EvaluationChartsTab::emptyText() const
{
    // The label's text is returned only while it is shown; it keeps an old text even after charts
    // replace it.
    return m_data.isEmpty() ? m_emptyLabel->text() : QString();
}

QList<QChart *> EvaluationChartsTab::charts() const
{
    QList<QChart *> list;
    // While nothing is drawn the views hold only placeholders, so an empty list is returned.
    if (m_data.isEmpty())
        return list;
    for (QChartView *view : m_views)
        list << view->chart();
    return list;
}

QImage EvaluationChartsTab::chartsImage() const
{
    if (m_data.isEmpty())
        return {};
    // A tab that was never shown may still have a tiny page. When the page is hidden and narrower
    // than 500 px it is laid out at 1000 × 640 first, and the layout is activated so that the
    // views get their geometry before the grab. A visible page is grabbed at its on-screen size.
    if (!m_chartsPage->isVisible() && m_chartsPage->width() < kDetachedSize.width() / 2) {
        m_chartsPage->resize(kDetachedSize);
        m_chartsPage->layout()->activate();
    }
    return m_chartsPage->grab().toImage();
}

bool EvaluationChartsTab::writePng(const QString &path) const
{
    const QImage image = chartsImage();
    // When nothing is drawn the image is null, so false is returned without a file being written.
    return !image.isNull() && image.save(path, "PNG");
}

bool EvaluationChartsTab::writePdf(const QString &path) const
{
    if (m_data.isEmpty())
        return false;
    // This is the same sizing as in chartsImage, so the PDF has the proportions of the picture.
    if (!m_chartsPage->isVisible() && m_chartsPage->width() < kDetachedSize.width() / 2) {
        m_chartsPage->resize(kDetachedSize);
        m_chartsPage->layout()->activate();
    }
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("WZX-Revizi"));
    writer.setTitle(QStringLiteral("Auswertung – Grafik"));
    // The PDF uses 300 dpi on an A4 landscape page with 12 mm margins.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QPainter painter;
    // begin fails when the file cannot be opened for writing.
    if (!painter.begin(&writer))
        return false;
    // The viewport is the printable area inside the margins, in device pixels at 300 dpi.
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSizeF(11);
    font.setBold(true);
    painter.setFont(font);
    // The title is measured first so the charts can start two title heights below the top, leaving
    // a blank line under it.
    const QRect titleRect = painter.boundingRect(page, Qt::AlignLeft | Qt::AlignTop, headline());
    painter.drawText(page, Qt::AlignLeft | Qt::AlignTop, headline());

    // The charts as laid out on screen, scaled to the rest of the page: vector output through the views.
    const QRect area = page.adjusted(0, titleRect.height() * 2, 0, 0);
    const QSize source = m_chartsPage->size();
    // The smaller of the two ratios keeps the aspect ratio. Example: an area of 3200 × 2000 for a
    // 1000 × 640 page gives min(3.2, 3.125) = 3.125, so the height fits exactly and a strip to the
    // right stays empty.
    const double scale = std::min(double(area.width()) / source.width(), double(area.height()) / source.height());
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    // Only DrawChildren is passed, so no window background is painted. The views draw their charts
    // through the painter, which gives vector output rather than a bitmap.
    m_chartsPage->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // end reports whether the output could be finished, and that result becomes writePdf's result.
    return painter.end();
}

void EvaluationChartsTab::copyToClipboard() const
{
    const QImage image = chartsImage();
    // Nothing is put on the clipboard when nothing is drawn.
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void EvaluationChartsTab::saveAsPng()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PNG speichern"),
                                                QStringLiteral("Auswertung.png"), QStringLiteral("PNG-Bild (*.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    path = withSuffix(path, QStringLiteral(".png"));
    // The busy scope covers only the writing, not the dialog.
    BusyScope busy;
    if (!writePng(path))
        reportUnwritable(path);
}

void EvaluationChartsTab::saveAsPdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
                                                QStringLiteral("Auswertung.pdf"), QStringLiteral("PDF-Datei (*.pdf)"));
    if (path.isEmpty())
        return;
    path = withSuffix(path, QStringLiteral(".pdf"));
    BusyScope busy;
    if (!writePdf(path))
        reportUnwritable(path);
}

} // namespace wzx
