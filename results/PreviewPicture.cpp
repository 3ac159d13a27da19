#include "PreviewPicture.h"

#include "PictureFile.h"
#include "PictureTypes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace orvanel {

namespace {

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

PreviewPicture LoadPreviewPicture(const std::string& path)
{
    const QByteArray decoder = DecoderFor(PictureTypeOf(path));
    if (decoder.isEmpty())
        return {{}, Failure(path, QStringLiteral("No decoder for this file extension."))};

    QByteArray contents;
    try {
        const std::vector<std::uint8_t> bytes = ReadPictureFile(path);
        contents = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    } catch (const PictureError& error) {
        return {{}, Failure(path, QString::fromLocal8Bit(error.what()))};
    }

    QBuffer buffer(&contents);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, decoder);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, Failure(path, reader.errorString())};
    const QImage::Format paintable =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != paintable)
        image = image.convertToFormat(paintable);
    return {image, {}};
}

}  // namespace orvanel
