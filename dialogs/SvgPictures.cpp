/*
 * Renders SVG resources into pixmaps at the screen's density and derives a faded grey picture for
 * disabled icons from the normal one.
 */
#include "dialogs/SvgPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace orvanel {

QPixmap SvgPixmap(const QString& resource, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Rounded up so that a fractional ratio does not lose an edge: 25 at 1.25 is 31.25 and becomes
    // 32 pixels.
    const int pixels = static_cast<int>(std::ceil(size * ratio));
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's contents are undefined, and the SVG need not cover all of it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    // Set after painting, so the renderer fills the full count of physical pixels rather than
    // scaled coordinates.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon SvgIcon(const QString& resource, int size)
{
    const QPixmap normal = SvgPixmap(resource, size);
    // This format holds colours not multiplied by alpha, so alpha can be changed on its own.
    QImage disabled = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < disabled.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(disabled.scanLine(y));
        for (int x = 0; x < disabled.width(); ++x) {
            const int grey = qGray(line[x]);
            // The alpha falls to a third, an opaque 255 becoming 85.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 3);
        }
    }
    QIcon icon(normal);
    icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

}  // namespace orvanel
