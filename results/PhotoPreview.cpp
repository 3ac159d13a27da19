/*
 * Turns the bytes of a photo into an upright QImage fitted to the given bound, together with the
 * size of the full picture. RAW files with an embedded JPEG take a shorter way, in which the JPEG
 * reader itself scales down while decoding. Other pictures are decoded whole and scaled
 * afterwards. Both ways meet in DecodePhotoPreview, which does any scaling still needed and
 * settles the pixel format.
 */
#include "results/PhotoPreview.h"

#include "engine/picture/PhotoDecoders.h"
#include "results/PreviewGeometry.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>

namespace orvanel {

namespace {

QImage ToQImage(const RgbImage& picture)
{
    // QImage pads each line to a multiple of four bytes, so rows are copied one by one: at width 5
    // a row has 15 bytes of pixels but takes 16.
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    const std::size_t rowBytes = std::size_t(picture.width) * 3;
    for (int r = 0; r < picture.height; ++r)
        std::memcpy(image.scanLine(r), picture.Pixel(r, 0), rowBytes);
    return image;
}

RgbImage ToRgbImage(const QImage& source)
{
    // Converting first guarantees three bytes per pixel in the order red, green, blue; the copy
    // then drops the line padding.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    RgbImage picture;
    picture.width = image.width();
    picture.height = image.height();
    const std::size_t rowBytes = std::size_t(picture.width) * 3;
    picture.pixels.resize(rowBytes * std::size_t(picture.height));
    for (int r = 0; r < picture.height; ++r)
        std::memcpy(&picture.pixels[rowBytes * std::size_t(r)], image.constScanLine(r), rowBytes);
    return picture;
}

// A RAW file's preview JPEG, decoded straight down to the size shown.
QImage DecodeRawPreview(const RawPicture& raw, QSize bound)
{
    // fromRawData does not copy, so `raw` must outlive the reader; the QImage returned owns its
    // pixels.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(raw.jpeg.data()),
                                               static_cast<qsizetype>(raw.jpeg.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    const QSize stored = reader.size();
    if (!stored.isValid())
        throw PictureError(reader.errorString().toStdString());
    // Orientations 5 to 8 swap width and height. Scaling happens before turning, so a bound of 300
    // x 400 is applied to the stored picture as 400 x 300.
    const bool turned = raw.orientation >= 5;
    if (bound.isValid()) {
        const QSize shown = FitPictureSize(stored, turned ? bound.transposed() : bound);
        if (shown != stored && !shown.isEmpty())
            reader.setScaledSize(shown);
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureError(reader.errorString().toStdString());
    // Orientation 1 is upright already and skips the two conversions.
    return raw.orientation == 1 ? image : ToQImage(TurnedUpright(ToRgbImage(image), raw.orientation));
}

}  // namespace

PhotoPreview DecodePhotoPreview(PictureType type, std::span<const std::uint8_t> data, QSize bound)
{
    PhotoPreview preview;
    DecodeBudget budget;  // no limit on memory or work, as for the other types' previews
    if (type == PictureType::Raw) {
        RawPicture raw = DecodeRaw(data, budget, Orientation::Upright);
        // The sensor's size, not that of the embedded JPEG, which may be smaller.
        preview.fullSize = QSize(raw.sensorWidth, raw.sensorHeight);
        preview.image = raw.jpeg.empty() ? ToQImage(raw.pixels) : DecodeRawPreview(raw, bound);
    } else {
        // Any type not named here goes to DecodeHeif, so a new picture type needs its own branch.
        const RgbImage picture = type == PictureType::Webp ? DecodeWebp(data, budget, Orientation::Upright)
            : type == PictureType::Tiff                    ? DecodeTiff(data, budget, Orientation::Upright)
            : type == PictureType::Jxl                     ? DecodeJxl(data, budget, Orientation::Upright)
                                                           : DecodeHeif(data, budget, Orientation::Upright);
        // Taken before the scaling below, so it stays the full size.
        preview.fullSize = QSize(picture.width, picture.height);
        preview.image = ToQImage(picture);
    }
    if (bound.isValid()) {
        const QSize shown = FitPictureSize(preview.image.size(), bound);
        if (shown != preview.image.size() && !shown.isEmpty())
            preview.image = preview.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    preview.image = preview.image.convertToFormat(QImage::Format_RGB32);
    return preview;
}

}  // namespace orvanel
