#include "results/PreviewPicture.h"

#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureTypes.h"
#include "results/PhotoPreview.h"
#include "results/PreviewGeometry.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <mutex>
#include <utility>
#include <vector>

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
    case PictureType::Heic:
    case PictureType::Avif:
    case PictureType::Webp:
    case PictureType::Tiff:
    case PictureType::Jxl:
    case PictureType::Raw:  // decoded by the engine, see PhotoPreview.h
    case PictureType::Unknown:
        break;
    }
    return {};
}

bool IsPhotoType(PictureType type)
{
    return type == PictureType::Heic || type == PictureType::Avif || type == PictureType::Webp ||
        type == PictureType::Tiff || type == PictureType::Jxl || type == PictureType::Raw;
}

// The picture at `path` decoded upright; throws PictureError saying why it
// cannot be.
PreviewPicture Decode(const std::string& path, QSize bound)
{
    const PictureType type = PictureTypeOf(path);
    if (IsPhotoType(type)) {
        DecodeBudget unlimited;
        const std::vector<std::uint8_t> data = ReadPictureFile(path, unlimited);
        PhotoPreview photo = DecodePhotoPreview(type, data, bound);
        return {std::move(photo.image), photo.fullSize, std::nullopt};
    }
    const QByteArray decoder = DecoderFor(type);
    if (decoder.isEmpty())
        throw PictureError("No decoder for this file extension.");
    QFile file;
    file.open(OpenPictureFile(path), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QImageReader reader(&file, decoder);
    reader.setAutoDetectImageFormat(false);
    // A JPEG from a camera held on its side shows upright; the scaled size is
    // asked for as stored, since the turn comes after the decode.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        throw PictureError(reader.errorString().toStdString());
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize fullSize = turned ? stored.transposed() : stored;
    if (bound.isValid()) {
        const QSize shown = FitPictureSize(fullSize, bound);
        if (shown != fullSize && !shown.isEmpty())
            reader.setScaledSize(turned ? shown.transposed() : shown);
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
