#pragma once
// The folder scanner: walks one listed folder tree depth-first and catalogues
// every picture of the chosen types.

#include "Catalogue.h"
#include "SearchObserver.h"

#include <sys/stat.h>

#include <string>

namespace orvanel {

// Attribute bits stored in `TPicInfo::Attr`.
namespace FileAttributes {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
}  // namespace FileAttributes

// Catalogues the pictures of `folder` and everything below it, in this order
// in every folder: the files of each chosen mask ("*.bmp", "*.jp*g", "*.gif",
// "*.png"), then each subfolder. Returns early after a stop request.
void ScanFolder(Catalogue& catalogue, const std::string& folder, SearchObserver& observer);

// The identity of the file that `info` (from stat) describes.
FileIdentity IdentityOf(const struct stat& info);

// Modification time in local time, packed as MS-DOS date (high 16 bits) and
// time (low 16 bits); 0 outside the years that format holds.
std::int32_t DosDateTime(std::int64_t unixSeconds);

}  // namespace orvanel
