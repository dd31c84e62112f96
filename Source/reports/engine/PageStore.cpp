// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/engine/PageStore.h"

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportError.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

namespace wzx::reports {

namespace {

// Pages read back and kept: the one shown, its neighbours, the one being written to a PDF.
constexpr size_t kCachedPages = 8;

// Two styles count as the same only when every listed attribute matches; indexOf uses this to
// store each distinct style once.
bool sameStyle(const TextStyle &a, const TextStyle &b)
{
    return a.fontPixels == b.fontPixels && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
           && a.color == b.color && a.alignment == b.alignment && a.wordWrap == b.wordWrap && a.fontFamily == b.fontFamily;
}

bool sameFrame(const Frame &a, const Frame &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.width == b.width
           && a.color == b.color;
}

// Returns the table position of an equal entry, appending the value when none exists. The search
// runs from the back, where the entries added most recently sit. Example: with three entries and a
// new style, the style is pushed and 3 is returned.
template <typename T, typename Same>
quint16 indexOf(std::vector<T> &table, const T &value, Same same)
{
    for (size_t i = table.size(); i-- > 0;) {
        if (same(table[i], value))
            return quint16(i);
    }
    // The index is written as quint16, so at most 65535 entries (0 to 0xFFFE) are allowed before
    // this throws.
    if (table.size() >= 0xFFFF)
        throw ReportError(QStringLiteral("Der Bericht hat zu viele verschiedene Schriften oder Rahmen."));
    table.push_back(value);
    return quint16(table.size() - 1);
}

// decode has no file at hand and passes nullptr, which leaves the detail text empty.
QString pageFileError(const QTemporaryFile *file)
{
    return QStringLiteral("Die Seitendatei des Berichts kann nicht geschrieben oder gelesen werden: %1")
        .arg(file ? file->errorString() : QString());
}

} // namespace

PageStore::PageStore(int pagesInMemory)
    : m_pagesInMemory(pagesInMemory)
{
}

PageStore::~PageStore() = default;

// Every page's size is kept in memory; the page itself is kept only while fewer than
// m_pagesInMemory pages are held. Later pages go to the file, and page p is found at m_offsets[p -
// m_pagesInMemory]; with 64 kept, page 64 is m_offsets[0].
void PageStore::append(PreparedPage &&page)
{
    m_sizes.push_back(page.size);
    if (int(m_memory.size()) < m_pagesInMemory) {
        m_memory.push_back(std::make_shared<PreparedPage>(std::move(page)));
        return;
    }
    if (!m_file) {
        // Made on the first page that does not fit in memory, so a report that fits never creates
        // a file.
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/wzx-bericht-XXXXXX.seiten"));
        if (!m_file->open())
            throw ReportError(pageFileError(m_file.get()));
    }
    // Compression level 1 favours speed over size. encode also grows the shared style, frame and
    // picture tables that decode later reads from memory.
    const QByteArray bytes = qCompress(encode(page), 1);
    // Pages are appended back to back, so the next page's offset is where this one ends.
    const qint64 offset = m_file->size();
    if (!m_file->seek(offset) || m_file->write(bytes) != bytes.size())
        throw ReportError(pageFileError(m_file.get()));
    m_offsets.push_back(offset);
}

std::shared_ptr<const PreparedPage> PageStore::page(int page) const
{
    // Once the total is set, the kept pages no longer carry the mark, so they are returned as they
    // are.
    if (page < int(m_memory.size())) {
        const std::shared_ptr<PreparedPage> &kept = m_memory[size_t(page)];
        if (!m_total.isEmpty())
            return kept;
        // Shown before the count is known: a copy with the provisional text.
        auto shown = std::make_shared<PreparedPage>(*kept);
        replaceMarks(*shown);
        return shown;
    }
    // Linear search over at most kCachedPages entries.
    for (const Cached &c : m_cache) {
        if (c.page == page)
            return c.data;
    }
    // page must be below count(); it is not checked here.
    const size_t index = size_t(page - m_pagesInMemory);
    const qint64 offset = m_offsets[index];
    // The last page in the file ends at the end of the file.
    const qint64 end = index + 1 < m_offsets.size() ? m_offsets[index + 1] : m_file->size();
    if (!m_file->seek(offset))
        throw ReportError(pageFileError(m_file.get()));
    const QByteArray bytes = m_file->read(end - offset);
    if (bytes.size() != end - offset)
        throw ReportError(pageFileError(m_file.get()));
    std::shared_ptr<PreparedPage> data = decode(qUncompress(bytes));
    // The size is not encoded, so it is restored from m_sizes.
    data->size = m_sizes[size_t(page)];
    // Pages in the file still carry the mark, so it is replaced each time a page is read back.
    replaceMarks(*data);
    // The page read back longest ago is dropped first.
    if (m_cache.size() >= kCachedPages)
        m_cache.pop_front();
    m_cache.push_back({page, data});
    return data;
}

void PageStore::setTotalText(const QString &total)
{
    // Kept pages are changed in place, so their mark is gone for good; a later call changes only
    // pages read from the file.
    m_total = total;
    for (const auto &page : m_memory)
        replaceMarks(*page);
    // Pages read back before the count was known show it when read again.
    m_cache.clear();
}

// Runs on every item text; the mark is replaced wherever it occurs in the text.
void PageStore::replaceMarks(PreparedPage &page) const
{
    // Until the last page is known, "…" stands for the count.
    const QString total = m_total.isEmpty() ? QStringLiteral("…") : m_total;
    for (PreparedItem &item : page.items)
        item.text.replace(QChar(kTotalPagesMark), total);
}

// Item layout: kind, flags (bit 0 keepAspect, bit 1 fill set), rect, text, style index, frame
// index, fill RGBA (0 when unset), picture index (-1 for none).
QByteArray PageStore::encode(const PreparedPage &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(page.items.size());
    for (const PreparedItem &item : page.items) {
        qint32 image = -1;
        if (!item.image.isNull()) {
            // Pictures match by cacheKey, so copies of the same QImage are stored once.
            for (size_t i = 0; i < m_images.size() && image < 0; ++i) {
                if (m_images[i].cacheKey() == item.image.cacheKey())
                    image = qint32(i);
            }
            if (image < 0) {
                m_images.push_back(item.image);
                image = qint32(m_images.size() - 1);
            }
        }
        out << quint8(item.kind) << quint8((item.keepAspect ? 1 : 0) | (item.fill.isValid() ? 2 : 0)) << item.rect
            << item.text << indexOf(m_styles, item.style, sameStyle) << indexOf(m_frames, item.frame, sameFrame)
            << quint32(item.fill.isValid() ? item.fill.rgba() : 0) << image;
    }
    return bytes;
}

// Reads fields in exactly the order encode writes them. An index outside the tables makes at()
// throw std::out_of_range rather than ReportError.
std::shared_ptr<PreparedPage> PageStore::decode(const QByteArray &bytes) const
{
    auto page = std::make_shared<PreparedPage>();
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    page->items.resize(count);
    for (PreparedItem &item : page->items) {
        quint8 kind = 0, flags = 0;
        quint16 style = 0, frame = 0;
        quint32 fill = 0;
        qint32 image = -1;
        in >> kind >> flags >> item.rect >> item.text >> style >> frame >> fill >> image;
        item.kind = ReportObject::Kind(kind);
        item.keepAspect = flags & 1;
        if (flags & 2)
            item.fill = QColor::fromRgba(fill);
        item.style = m_styles.at(style);
        item.frame = m_frames.at(frame);
        if (image >= 0)
            item.image = m_images.at(size_t(image));
    }
    // The stream status is checked once, after all items; a short read leaves zeros in the items
    // until this throws.
    if (in.status() != QDataStream::Ok)
        throw ReportError(pageFileError(nullptr));
    return page;
}

} // namespace wzx::reports
