#pragma once
// Decoding a picture at full size for the pair preview.

#include <QImage>
#include <QString>

#include <string>

namespace orvanel {

// A decoded picture, or the message saying why it could not be decoded.
struct PreviewPicture {
    QImage image;   // null when `error` is set
    QString error;  // empty on success
    bool Loaded() const { return error.isEmpty(); }
};

// Reads the file at `path` (bytes, so names that are not UTF-8 open too) and
// decodes it with the decoder that its extension names: JPG and JPEG, BMP, GIF
// (first frame), PNG. The picture comes back in a format that can be painted
// on, with its alpha kept. Never throws; a missing, unreadable or undecodable
// file yields the reason in `error`.
PreviewPicture LoadPreviewPicture(const std::string& path);

}  // namespace orvanel
