// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/widgets/ReportPageView.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace wzx {

TReportPageView::TReportPageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // paintEvent fills the whole rectangle it is given with the grey desk, so Qt need not clear
    // the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TReportPageView::setReport(std::shared_ptr<const reports::PreparedReport> report)
{
    // The mark belongs to the previous pages and is dropped; updateSize() recomputes every page
    // top for the new report.
    m_report = std::move(report);
    m_markPage = -1;
    updateSize();
    update();
}

void TReportPageView::setPixelsPerMm(double pxPerMm)
{
    // Scales are clamped to 0.2–40 px/mm; 100 % on a 96 dpi screen is about 3.78 px/mm.
    m_pxPerMm = qBound(0.2, pxPerMm, 40.0);
    updateSize();
    update();
}

QRect TReportPageView::pageRect(int page) const
{
    // A page out of range, or one whose top updateSize() has not computed yet, gives a null
    // rectangle.
    if (!m_report || page < 0 || page >= m_report->pageCount() || page >= int(m_tops.size()))
        return QRect();
    const int y = m_tops[size_t(page)];
    const QSizeF mm = m_report->pageSize(page);
    const QSize px(int(std::lround(mm.width() * m_pxPerMm)), int(std::lround(mm.height() * m_pxPerMm)));
    // Centred across the widget but kept at least kGap from the left: a widget 800 px wide and a
    // page 794 px wide give x = max(12, 3) = 12.
    return QRect(QPoint(qMax(kGap, (width() - px.width()) / 2), y), px);
}

int TReportPageView::pageAt(int y) const
{
    if (!m_report || m_tops.empty())
        return -1;
    // The last page whose top lies above y (less half a gap), found by bisection.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y + kGap / 2);
    // With tops 12 and 1147, y = 1140 searches for 1146 and finds index 1, page 0; y = 1141
    // searches for 1147 and gives page 1. A y above the first page still gives 0.
    return qMax(0, int(it - m_tops.begin()) - 1);
}

QPoint TReportPageView::pointOf(int page, const QPointF &mm) const
{
    const QRect r = pageRect(page);
    // Millimetres are truncated to whole pixels, not rounded.
    return r.topLeft() + QPoint(int(mm.x() * m_pxPerMm), int(mm.y() * m_pxPerMm));
}

void TReportPageView::setMark(int page, const QRectF &mm)
{
    // An empty rectangle sets the page to -1, which paintEvent never matches.
    m_markPage = mm.isEmpty() ? -1 : page;
    m_mark = mm;
    update();
}

QSize TReportPageView::sizeHint() const
{
    if (!m_report || m_report->pageCount() == 0)
        return QSize(400, 300);
    double widest = 0;
    for (int i = 0; i < m_report->pageCount(); ++i)
        widest = qMax(widest, m_report->pageSize(i).width());
    const QRect last = pageRect(m_report->pageCount() - 1);
    // Width is the widest page plus a gap on each side; bottom() is top plus height minus one,
    // hence the +1 after the last gap.
    return QSize(int(widest * m_pxPerMm) + 2 * kGap, last.bottom() + kGap + 1);
}

void TReportPageView::updateSize()
{
    m_tops.clear();
    int y = kGap;
    // Each top is the previous one plus that page's rounded height and a gap; pageRect rounds the
    // same way, so exactly kGap separates neighbouring pages.
    for (int i = 0; m_report && i < m_report->pageCount(); ++i) {
        m_tops.push_back(y);
        y += int(std::lround(m_report->pageSize(i).height() * m_pxPerMm)) + kGap;
    }
    const QSize hint = sizeHint();
    setMinimumSize(hint);
    // At least as wide as the parent (the scroll area's viewport), so narrow pages centre in the
    // visible area.
    resize(qMax(hint.width(), parentWidget() ? parentWidget()->width() : hint.width()), hint.height());
}

void TReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!m_report)
        return;
    for (int i = 0; i < m_report->pageCount(); ++i) {
        const QRect r = pageRect(i);
        // Pages lie in order from top to bottom: those above the dirty rectangle are skipped, and
        // the first one below it ends the loop.
        if (r.bottom() < event->rect().top())
            continue;
        if (r.top() > event->rect().bottom())
            break;
        painter.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.setClipRect(r);
        // From here paintPage draws in page coordinates scaled by m_pxPerMm, clipped to the page.
        painter.translate(r.topLeft());
        // Pages in the report's page file are read back as they come into view; a page that cannot
        // be read stays white rather than ending the painting.
        try {
            reports::paintPage(painter, *m_report->page(i), m_pxPerMm);
        } catch (const reports::ReportError &) {
        }
        if (i == m_markPage) {
            // The mark is kept in millimetres and scaled here, so it follows every zoom.
            const QRectF mark(m_mark.x() * m_pxPerMm, m_mark.y() * m_pxPerMm, m_mark.width() * m_pxPerMm, m_mark.height() * m_pxPerMm);
            painter.fillRect(mark, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(230, 140, 0), 1.5));
            painter.drawRect(mark);
        }
        painter.restore();
    }
}

} // namespace wzx
