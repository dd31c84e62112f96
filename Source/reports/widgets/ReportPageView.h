// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/engine/PreparedReport.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace wzx {

// The pages of a prepared report one below the other, on a grey desk, at a scale in pixels per
// millimetre. Sits in a QScrollArea; paints only the pages in view. A found text is marked.
class TReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit TReportPageView(QWidget *parent = nullptr);

    void setReport(std::shared_ptr<const reports::PreparedReport> report);
    const reports::PreparedReport *report() const { return m_report.get(); }

    void setPixelsPerMm(double pxPerMm);
    double pixelsPerMm() const { return m_pxPerMm; }

    // A page's rectangle in this widget's coordinates.
    QRect pageRect(int page) const;
    // The page at a vertical position (the nearest one).
    int pageAt(int y) const;
    // The point of a page position (millimetres) in widget coordinates.
    QPoint pointOf(int page, const QPointF &mm) const;

    // Marks a rectangle (millimetres) on a page; an empty rectangle removes the mark.
    void setMark(int page, const QRectF &mm);
    static constexpr int kGap = 12;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSize();

    std::shared_ptr<const reports::PreparedReport> m_report;
    double m_pxPerMm = 96.0 / 25.4;
    std::vector<int> m_tops;   // top of each page, widget coordinates
    int m_markPage = -1;
    QRectF m_mark;
};

} // namespace wzx
