#pragma once
// The picture catalogue: the in-memory model of one search run.
//
// Threading: one thread runs a search and is then the only writer of the lists.
// `SearchStopped` is the one value other threads touch during a search (the
// stop request), so it is atomic. Readers on other threads (the window) look at
// the lists only while no search runs.

#include "Signature.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

enum class TCCVStage : std::uint8_t { None = 0, OnlyTotal = 1, Full = 2 };

// The file as the search saw it: what tells it from another file put in its
// place since, or from itself rewritten.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct TPicInfo {
    std::int32_t Time = 0;  // MS-DOS date (high 16 bits) and time (low 16 bits), local time
    std::int64_t Size = 0;  // bytes
    std::int32_t Attr = 0;  // attribute bits, see FileAttributes in FolderScanner.h
    std::string FileName;   // bytes of the name, no folder part
    std::int32_t PathInd = 0;
    bool Deleted = false;
    TCCVStage CCVStage = TCCVStage::None;
    std::int32_t Height = 0;  // one-eighth-scale size used by the aspect gate
    std::int32_t Width = 0;
    TSignature Signature;
    FileIdentity Identity;

    std::span<const TWaveletPoint> WaveletCoefsPos() const& { return Signature.Positive(); }
    std::span<const TWaveletPoint> WaveletCoefsNeg() const& { return Signature.Negative(); }
    std::span<const TWaveletPoint> WaveletCoefsPos() const&& = delete;
    std::span<const TWaveletPoint> WaveletCoefsNeg() const&& = delete;
};

struct TPicturePair {
    std::int32_t PicIndex1 = 0;  // the earlier picture ("Original Image")
    std::int32_t PicIndex2 = 0;  // the later one, whose analysis found the pair
    double Similarity = 0;       // 1..100
};

using TPicList = std::vector<TPicInfo>;
using TPicturePairs = std::vector<TPicturePair>;
using TStringArr = std::vector<std::string>;

// Lists that fill during a search start at this many entries, or the fallback
// when that allocation fails, and grow by `ListGrowth` ahead of need.
inline constexpr int InitialListCapacity = 30000;
inline constexpr int FallbackListCapacity = 15000;
inline constexpr int ListGrowth = 1000;

class Catalogue {
public:
    Catalogue();

    TPicList PicList;
    TStringArr PathList;
    TPicturePairs PairList;
    // Index of each list's last used entry: -1 while it is empty.
    std::int32_t LastPicIndex = -1;
    std::int32_t LastPathIndex = -1;
    std::int32_t LastPairIndex = -1;
    std::int32_t PicCapacity = 0;
    std::int32_t PathCapacity = 0;
    std::int32_t PairCapacity = 0;

    std::atomic<bool> SearchStopped{true};
    std::uint32_t SearchStartTick = 0;
    std::int32_t DiskUsageTotal = 0;  // nothing adds to it; shown as the hidden disk-usage label

    // Trash folders the scanner skips: the user's own trash (a folder path ending
    // in "/", empty for none) and the roots of mounted file systems, each ending
    // in "/", below which ".Trash/" and ".Trash-<uid>/" are skipped.
    std::string RecycleFolderName;
    std::vector<std::string> MountRoots;

    bool SearchJPG = true;
    bool SearchBMP = true;
    bool SearchGIF = false;
    bool SearchPNG = false;

    std::int32_t SortColumn = 0;
    bool SortDescending = false;

    bool AnyFileTypeChosen() const { return SearchJPG || SearchBMP || SearchGIF || SearchPNG; }
    std::string FullPath(const TPicInfo& picture) const { return PathList[picture.PathInd] + picture.FileName; }
    std::string FullPath(int picIndex) const { return FullPath(PicList[picIndex]); }
    int PairCount() const { return LastPairIndex + 1; }

    // The steps of one search, in the order the search driver takes them.
    void Reset();
    void AllocateScanLists();
    void AppendFolder(const std::string& folderPath);  // grows ahead of need itself
    TPicInfo& AppendPicture();                         // the next entry, to be filled by the caller
    void GrowPicListAhead();                           // after the entry is filled
    void TrimScanLists();
    void AllocatePairList();
    void AppendPair(int picIndex1, int picIndex2, double similarity);
    void TrimPairList();
    void Release();
};

// Fills `RecycleFolderName` and `MountRoots` from the environment of this session.
void ChooseTrashFolders(Catalogue& catalogue);

}  // namespace orvanel
