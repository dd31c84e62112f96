// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prepared pages of one report. The first pages stay in memory; the pages after them are written
// to a page file of their own (compressed, in the system's temporary folder) as they are finished and
// read back when they are painted, searched or exported, a few at a time. So a report of thousands of
// pages takes the memory of a few dozen, and a short report never touches the disk.
//
// Texts that show the page count carry a mark until the count is known (setTotalText); pages read
// back afterwards show the count in its place.
#include "reports/engine/ReportTemplate.h"

#include <QSizeF>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace wzx::reports {

struct PreparedPage;

class PageStore
{
public:
    // Stands for the page count in a text until the last page is known.
    static constexpr char16_t kTotalPagesMark = 0xE000;

    explicit PageStore(int pagesInMemory = 64);
    ~PageStore();
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // Takes a finished page. Throws ReportError when the page file cannot be written.
    void append(PreparedPage &&page);
    int count() const { return int(m_sizes.size()); }
    QSizeF size(int page) const { return m_sizes[size_t(page)]; }
    // The page with its final texts. Throws ReportError when the page file cannot be read.
    std::shared_ptr<const PreparedPage> page(int page) const;
    // The text that replaces the mark: the page count, once the last page is known.
    void setTotalText(const QString &total);
    bool hasPageFile() const { return m_file != nullptr; }

private:
    struct Cached
    {
        int page;
        std::shared_ptr<const PreparedPage> data;
    };
    QByteArray encode(const PreparedPage &page);
    std::shared_ptr<PreparedPage> decode(const QByteArray &bytes) const;
    void replaceMarks(PreparedPage &page) const;

    int m_pagesInMemory;
    std::vector<QSizeF> m_sizes;
    std::vector<std::shared_ptr<PreparedPage>> m_memory;   // the first pages
    std::vector<qint64> m_offsets;                         // pages in the file, from m_pagesInMemory on
    std::unique_ptr<QTemporaryFile> m_file;
    // What many items share is written once: styles, frames and pictures by their number.
    std::vector<TextStyle> m_styles;
    std::vector<Frame> m_frames;
    std::vector<QImage> m_images;
    QString m_total;
    mutable std::deque<Cached> m_cache;
};

} // namespace wzx::reports
