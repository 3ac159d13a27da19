#pragma once
// A picture file as the decoders see it: its type, told by the extension, and
// its bytes, read without ever blocking on something that is not a file.
//
// Threading: plain functions without shared state.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

enum class PictureType { Unknown, Jpeg, Bmp, Gif, Png, Heic, Avif, Webp, Tiff, Jxl, Raw };

// The name's extension without its dot, ASCII letters in upper case: "JPG" for
// "a.jpg", "JPEG" for "b.JPEG", empty for a name without a dot. Only the last
// path component counts.
std::string PictureTypeText(const std::string& path);

// The decoder the extension names, in any case: JPG and JPEG, BMP, GIF, PNG;
// HEIC and HEIF, AVIF, WEBP, TIF and TIFF, JXL, and the camera RAW files DNG,
// CR2, CR3, NEF, NRW, ARW, ORF, RW2, RAF, PEF and SRW.
PictureType PictureTypeOf(const std::string& path);

// The name the preview gives the later types ("HEIC", "AVIF", "WebP", "TIFF",
// "JPEG XL", "RAW"); empty for the first four, which show their extension.
std::string PictureTypeName(PictureType type);

// Files above this size are not read: no picture within the size bound needs
// that much, and nothing larger is held in memory.
inline constexpr std::int64_t MaxPictureFileBytes = std::int64_t(512) << 20;

// A read-only descriptor of the regular file at `path`, for the caller to
// close. The open never blocks: a fifo or device put in a picture's place is
// refused, not waited on, and a device is not even opened. Throws PictureError.
int OpenPictureFile(const std::string& path);

// The regular file at `path`, opened as OpenPictureFile opens it, for its
// bytes to be read as they are needed. A file above MaxPictureFileBytes is
// refused, and so is one whose first bytes are not those of the type its name
// gives. Reading is charged to `budget`. Throws PictureError, and
// PictureUnavailable when the file cannot be opened or read.
PictureBytes OpenPictureBytes(const std::string& path, DecodeBudget& budget);

// All of `bytes`, their size claimed from `budget` first.
std::vector<std::uint8_t> ReadAllBytes(PictureBytes& bytes, DecodeBudget& budget);

// The whole file, opened and read as above.
std::vector<std::uint8_t> ReadPictureFile(const std::string& path, DecodeBudget& budget);

}  // namespace orvanel
