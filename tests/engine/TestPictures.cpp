/*
 * Generates repeatable pictures and moves pictures and raw bytes to and from disk. The same size
 * and seed give the same pixels, so a test can rebuild its expected picture.
 */
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace orvanel::test {

QImage PatternPicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    const double a = 3.0 + seed % 7, b = 2.0 + seed % 5, phase = seed * 0.7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const double value = std::sin(a * u * 6.28 + phase) * std::cos(b * v * 6.28 - phase) +
                std::sin((u + v) * (seed % 3 + 1) * 9.0);
            // The two waves sum to between -2 and 2, which keeps the level within 8 to 248.
            const int level = std::clamp(int(128 + 60 * value), 0, 255);
            image.setPixel(x, y, qRgb(level, (level * 3 + seed * 17) % 256, 255 - level));
        }
    }
    return image;
}

void SavePicture(const QImage& image, const std::string& path, const char* format)
{
    // A failed ASSERT returns from this function alone; the calling test runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path), format, 90)) << path;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FolderRow(const QTemporaryDir& dir)
{
    return dir.path().toStdString() + "/";
}

}  // namespace orvanel::test
