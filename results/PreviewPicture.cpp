#include "results/PreviewPicture.h"

#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureTypes.h"
#include "results/PreviewGeometry.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <mutex>

namespace orvanel {

namespace {

// Formats without scaled decoding (PNG, BMP, GIF) are decoded whole before
// they are scaled down; this bounds that full-size buffer. Qt's own default,
// 128 MB, would refuse any photo above about 33 megapixels.
constexpr int FullDecodeLimitMb = 1024;

QByteArray DecoderFor(PictureType type)
{
    switch (type) {
    case PictureType::Jpeg:
        return "jpeg";
    case PictureType::Bmp:
        return "bmp";
    case PictureType::Gif:
        return "gif";
    case PictureType::Png:
        return "png";
    case PictureType::Unknown:
        break;
    }
    return {};
}

// The picture at `path` decoded; throws PictureError saying why it cannot be.
PreviewPicture Decode(const std::string& path, QSize bound)
{
    const QByteArray decoder = DecoderFor(PictureTypeOf(path));
    if (decoder.isEmpty())
        throw PictureError("No decoder for this file extension.");
    QFile file;
    file.open(OpenPictureFile(path), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QImageReader reader(&file, decoder);
    reader.setAutoDetectImageFormat(false);
    const QSize fullSize = reader.size();
    if (!fullSize.isValid())
        throw PictureError(reader.errorString().toStdString());
    if (bound.isValid()) {
        const QSize shown = FitPictureSize(fullSize, bound);
        if (shown != fullSize && !shown.isEmpty())
            reader.setScaledSize(shown);
    }
    QImage image = reader.read();
    if (image.isNull())
        throw PictureError(reader.errorString().toStdString());
    const QImage::Format paintable =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != paintable)
        image = image.convertToFormat(paintable);
    return {image, fullSize, std::nullopt};
}

}  // namespace

PreviewPicture LoadPreviewPicture(const std::string& path, QSize bound)
{
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(FullDecodeLimitMb); });
    try {
        return Decode(path, bound);
    } catch (const PictureError& error) {
        return {{}, {}, error.OfPicture(path)};
    }
}

}  // namespace orvanel
