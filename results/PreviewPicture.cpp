#include "PreviewPicture.h"

#include "PictureFile.h"
#include "PictureTypes.h"
#include "PreviewGeometry.h"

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

QString Failure(const std::string& path, const QString& reason)
{
    return QStringLiteral("Cannot load picture \"%1\".\n%2").arg(QString::fromUtf8(path), reason);
}

}  // namespace

PreviewPicture LoadPreviewPicture(const std::string& path, QSize bound)
{
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(FullDecodeLimitMb); });

    const QByteArray decoder = DecoderFor(PictureTypeOf(path));
    if (decoder.isEmpty())
        return {{}, {}, Failure(path, QStringLiteral("No decoder for this file extension."))};

    int fd = -1;
    try {
        fd = OpenPictureFile(path);
    } catch (const PictureError& error) {
        return {{}, {}, Failure(path, QString::fromLocal8Bit(error.what()))};
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QImageReader reader(&file, decoder);
    reader.setAutoDetectImageFormat(false);
    const QSize fullSize = reader.size();
    if (!fullSize.isValid())
        return {{}, {}, Failure(path, reader.errorString())};
    if (bound.isValid()) {
        const QSize shown = FitPictureSize(fullSize, bound);
        if (shown != fullSize && !shown.isEmpty())
            reader.setScaledSize(shown);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, fullSize, Failure(path, reader.errorString())};
    const QImage::Format paintable =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != paintable)
        image = image.convertToFormat(paintable);
    return {image, fullSize, {}};
}

}  // namespace orvanel
