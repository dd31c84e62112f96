// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/ImageLists.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library have to be registered by name from outside any namespace.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace wzx {

namespace {
// Maps a tool bar number to a resource base name; the gaps 1, 8, 10, 11 and any other number give
// an empty name, which ImageListPixmap turns into a null picture.
QString imageListFile(int index)
{
    switch (index) {
    case 0: return QStringLiteral("print");
    case 2: return QStringLiteral("import");
    case 3: return QStringLiteral("delete");
    case 4: return QStringLiteral("forward");
    case 5: return QStringLiteral("back");
    case 6: return QStringLiteral("new");
    case 7: return QStringLiteral("check");
    case 9: return QStringLiteral("sql");
    case 12: return QStringLiteral("close");
    default: return QString();
    }
}

QPixmap render(const QString &resource, QSize size)
{
    // The first call registers the resource file; later calls skip it.
    static bool registered = false;
    if (!registered) {
        initShellResources();
        registered = true;
    }
    QSvgRenderer renderer(resource);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A missing or unreadable resource still yields a transparent pixmap of the requested size,
    // not a null one.
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

// Grey, lighter form of a picture for disabled buttons.
QPixmap blackWhite(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps grey 0..255 onto 96..255: black becomes 96 and white stays 255. Alpha drops to
            // three quarters, so 255 becomes 191.
            const int grey = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 4);
        }
    }
    return QPixmap::fromImage(image);
}
} // namespace

QPixmap ImageListPixmap(int index)
{
    // Images, not pixmaps: a static pixmap would outlive the application object.
    static QHash<int, QImage> cache;
    // Each number is rendered once and cached, unknown ones included: they cache a null QImage, so
    // later calls return a null pixmap without another lookup.
    if (!cache.contains(index)) {
        const QString name = imageListFile(index);
        cache.insert(index, name.isEmpty()
                                ? QImage()
                                : render(QStringLiteral(":/wzx/icons/%1.svg").arg(name), QSize(32, 32)).toImage());
    }
    return QPixmap::fromImage(cache.value(index));
}

QPixmap ImageListBwPixmap(int index)
{
    const QPixmap normal = ImageListPixmap(index);
    // The null check passes an unknown number's null picture through instead of greying it.
    return normal.isNull() ? QPixmap() : blackWhite(normal);
}

QIcon ImageListIcon(int index)
{
    QIcon icon;
    const QPixmap normal = ImageListPixmap(index);
    // An unknown number gives an icon without pixmaps.
    if (normal.isNull())
        return icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(ImageListBwPixmap(index), QIcon::Disabled);
    return icon;
}

QIcon TreeIcon(int index)
{
    // Only number 0 has a tree picture; every other number gives an empty icon.
    if (index != 0)
        return QIcon();
    QIcon icon;
    // Two sizes let QIcon pick the closer one. Nothing is cached here, so each call renders both
    // again.
    icon.addPixmap(render(QStringLiteral(":/wzx/icons/folder.svg"), QSize(16, 16)));
    icon.addPixmap(render(QStringLiteral(":/wzx/icons/folder.svg"), QSize(32, 32)));
    return icon;
}

QPixmap LogoPicture() { return render(QStringLiteral(":/wzx/splash.svg"), QSize(395, 198)); }

} // namespace wzx
