/*
 * Works out where a scaled picture sits in its area and paints its outline. FitPictureRect centres
 * whatever size FitPictureSize gives, and DrawImageFrame takes its pen from ImageFrameWidth.
 */
#include "results/PreviewGeometry.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>

namespace orvanel {

QSize FitPictureSize(QSize picture, QSize area)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {0, 0};
    if (picture.width() <= area.width() && picture.height() <= area.height())
        return picture;
    if (area.width() <= 0 || area.height() <= 0)
        return {0, 0};
    // Compare the two scale factors in integers: width-bound when
    // area.w / picture.w <= area.h / picture.h.
    const qint64 byWidth = qint64(area.width()) * picture.height();
    // The products are 64-bit because two int sides can overflow an int. For 4000 x 3000 in 800 x
    // 500 they are 2,400,000 and 2,000,000, so height binds and the width is 2,000,000 / 3000 =
    // 666.
    const qint64 byHeight = qint64(area.height()) * picture.width();
    if (byWidth <= byHeight)
        return {area.width(), std::max<int>(1, int(byWidth / picture.width()))};
    // The floor of 1 keeps a very thin picture from vanishing when the division gives 0.
    return {std::max<int>(1, int(byHeight / picture.height())), area.height()};
}

QRect FitPictureRect(QSize picture, const QRect& area)
{
    const QSize size = FitPictureSize(picture, area.size());
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2, size.width(),
            size.height()};
}

int ImageFrameWidth(int width, int height)
{
    return std::max(2, std::min(width, height) / 20);
}

void DrawImageFrame(QImage& image)
{
    if (image.isNull())
        return;
    // Indexed and monochrome pictures cannot be painted on.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // These are one past the last pixel, which puts the line's centre on the outer edge.
    const int right = image.width();
    const int bottom = image.height();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, ImageFrameWidth(right, bottom), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPolygon outline({QPoint(0, 0), QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom), QPoint(0, 0)});
    painter.drawPolyline(outline);
}

}  // namespace orvanel
