/*
 * Fills the lists of one search in vectors sized ahead of need, where the Last...Index fields, not
 * the vectors' sizes, tell how many entries are used. After a reset, a list must be allocated
 * before its first append, because appends write by index into entries that already exist.
 * Trimming cuts a list to its used entries, so nothing may be appended after it. Apart from that
 * sequence, the trash folders are worked out from environment variables and the mount table.
 */
#include "Catalogue.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

namespace orvanel {

namespace {

// Lengthens a list by one growth step when its last index comes within a step
// of the end at a multiple of the step, so nothing is ever written past it.
template <typename List> void GrowAhead(List& list, std::int32_t lastIndex, std::int32_t& capacity)
{
    // With a capacity of 30000, index 29000 grows the list to 31000 and index 30000 to 32000, so
    // the next index always has an entry.
    if (lastIndex >= capacity - ListGrowth && lastIndex % ListGrowth == 0) {
        capacity += ListGrowth;
        list.resize(capacity);
    }
}

}  // namespace

Catalogue::Catalogue() = default;

void Catalogue::Reset()
{
    LastPicIndex = LastPathIndex = LastPairIndex = -1;
    PairCapacity = 0;
    DiskUsageTotal = 0;
    PicList.clear();
    PairList.clear();
    PathList.clear();
    PicCapacity = PathCapacity = 0;
}

void Catalogue::AllocateScanLists()
{
    // If either list cannot be had at full size, both take the fallback size; a second failure
    // reaches the caller.
    try {
        PicList.assign(InitialListCapacity, {});
        PathList.assign(InitialListCapacity, {});
        PicCapacity = PathCapacity = InitialListCapacity;
    } catch (const std::bad_alloc&) {
        PicList.assign(FallbackListCapacity, {});
        PathList.assign(FallbackListCapacity, {});
        PicCapacity = PathCapacity = FallbackListCapacity;
    }
}

void Catalogue::AppendFolder(const std::string& folderPath)
{
    ++LastPathIndex;
    PathList[LastPathIndex] = folderPath;
    GrowAhead(PathList, LastPathIndex, PathCapacity);
}

TPicInfo& Catalogue::AppendPicture()
{
    ++LastPicIndex;
    return PicList[LastPicIndex];
}

void Catalogue::GrowPicListAhead()
{
    // Kept apart from AppendPicture because resizing may move the entries, which would leave the
    // caller's reference dangling while it is still being filled.
    GrowAhead(PicList, LastPicIndex, PicCapacity);
}

void Catalogue::TrimScanLists()
{
    PathCapacity = LastPathIndex + 1;
    PicCapacity = LastPicIndex + 1;
    PathList.resize(PathCapacity);
    PathList.shrink_to_fit();
    PicList.resize(PicCapacity);
    PicList.shrink_to_fit();
}

void Catalogue::AllocatePairList()
{
    try {
        PairList.assign(InitialListCapacity, {});
        PairCapacity = InitialListCapacity;
    } catch (const std::bad_alloc&) {
        PairList.assign(FallbackListCapacity, {});
        PairCapacity = FallbackListCapacity;
    }
}

void Catalogue::AppendPair(int picIndex1, int picIndex2, double similarity)
{
    ++LastPairIndex;
    PairList[LastPairIndex] = TPicturePair{picIndex1, picIndex2, similarity};
    GrowAhead(PairList, LastPairIndex, PairCapacity);
}

void Catalogue::TrimPairList()
{
    PairCapacity = LastPairIndex + 1;
    PairList.resize(PairCapacity);
    PairList.shrink_to_fit();
}

void Catalogue::Release()
{
    PicList = {};
    PathList = {};
    PairList = {};
    // PairCount() gives 0 from here on.
    LastPairIndex = -1;
}

namespace {

// Mount points are written with octal escapes for blanks and the like.
std::string UnescapeMountPath(const std::string& escaped)
{
    std::string path;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // "\040" is read as octal 40, which is 32, a blank. A backslash with fewer than three
        // characters after it is copied as it is.
        if (escaped[i] == '\\' && i + 3 < escaped.size()) {
            path += static_cast<char>(std::stoi(escaped.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += escaped[i];
        }
    }
    return path;
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

}  // namespace

void ChooseTrashFolders(Catalogue& catalogue)
{
    // A variable that is set but empty counts as unset. A HOME of "/home/u" gives
    // "/home/u/.local/share/Trash/".
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome)
        catalogue.RecycleFolderName = WithTrailingSlash(dataHome) + "Trash/";
    else if (home && *home)
        catalogue.RecycleFolderName = WithTrailingSlash(home) + ".local/share/Trash/";
    else
        catalogue.RecycleFolderName.clear();

    catalogue.MountRoots.clear();
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    // Splitting at blanks is sound because those inside a mount point are still escaped here. If
    // the table cannot be opened, the list stays empty.
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (fields >> device >> mountPoint)
            catalogue.MountRoots.push_back(WithTrailingSlash(UnescapeMountPath(mountPoint)));
    }
}

}  // namespace orvanel
