#pragma once
// Pictures and folders made at test time.

#include <QImage>
#include <QTemporaryDir>

#include <string>

namespace orvanel::test {

// A smooth, textured picture; different seeds give unrelated pictures.
QImage PatternPicture(int width, int height, int seed);

// Saves `image` at `path` in the format given by `format` ("JPG", "BMP", "PNG").
void SavePicture(const QImage& image, const std::string& path, const char* format = "JPG");

// Writes `bytes` to `path`.
void WriteFile(const std::string& path, const std::string& bytes);
// The bytes of the file at `path`.
std::string ReadFile(const std::string& path);

// The temporary folder as a row: absolute, ending in "/".
std::string FolderRow(const QTemporaryDir& dir);

}  // namespace orvanel::test
