#include "PreviewPicture.h"

#include "PreviewTexts.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvanel {

namespace {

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

// The whole file, or errno.
int ReadWholeFile(const std::string& path, QByteArray& contents)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (count == 0)
            break;
        contents.append(block, count);
    }
    ::close(fd);
    return error;
}

QString Failure(const std::string& path, const QString& reason)
{
    return QStringLiteral("Cannot load picture \"%1\".\n%2").arg(QString::fromUtf8(path), reason);
}

}  // namespace

PreviewPicture LoadPreviewPicture(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const QByteArray decoder = DecoderForType(PictureTypeText(path.substr(slash == std::string::npos ? 0 : slash + 1)));
    if (decoder.isEmpty())
        return {{}, Failure(path, QStringLiteral("No decoder for this file extension."))};

    QByteArray contents;
    if (const int error = ReadWholeFile(path, contents))
        return {{}, Failure(path, QString::fromLocal8Bit(std::strerror(error)))};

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
