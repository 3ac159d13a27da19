#include "PreviewPicture.h"

#include "PreviewGeometry.h"
#include "PreviewTexts.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace orvanel {

namespace {

// Formats without scaled decoding (PNG, BMP, GIF) are decoded whole before
// they are scaled down; this bounds that full-size buffer. Qt's own default,
// 128 MB, would refuse any photo above about 33 megapixels.
constexpr int FullDecodeLimitMb = 1024;

QByteArray DecoderForType(const std::string& type)
{
    if (type == "JPG" || type == "JPEG")
        return "jpeg";
    if (type == "BMP")
        return "bmp";
    if (type == "GIF")
        return "gif";
    if (type == "PNG")
        return "png";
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

    const std::size_t slash = path.rfind('/');
    const QByteArray decoder = DecoderForType(PictureTypeText(path.substr(slash == std::string::npos ? 0 : slash + 1)));
    if (decoder.isEmpty())
        return {{}, {}, Failure(path, QStringLiteral("No decoder for this file extension."))};

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {{}, {}, Failure(path, QString::fromLocal8Bit(std::strerror(errno)))};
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
