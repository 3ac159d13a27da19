#pragma once
// The picture catalogue: what one search found. `PicList` holds every picture
// catalogued, in the order the scanner met them; `PathList` the folders they
// lie in; `PairList` the similar pairs, in the order the analysis found them.
// A pair is addressed by its index in `PairList` (its row in the result list).
//
// Threading: a plain value. The search builds one on its own thread and hands
// it over when it ends; from then on one thread at a time owns it.

#include "engine/catalogue/FileIdentity.h"
#include "engine/signature/Signature.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

// The numbers are stored in the analysis cache.
enum class TCCVStage : std::uint8_t { None = 0, Full = 2 };

struct TPicInfo {
    std::int64_t Size = 0;  // bytes
    std::string FileName;   // bytes of the name, no folder part
    std::int32_t PathInd = 0;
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

struct Catalogue {
    TPicList PicList;
    TStringArr PathList;  // folder paths, each ending in "/"
    TPicturePairs PairList;

    // A picture's full path: its folder followed directly by its name. Built
    // where it is needed, never stored.
    std::string FullPath(const TPicInfo& picture) const { return PathList[picture.PathInd] + picture.FileName; }
    std::string FullPath(int picIndex) const { return FullPath(PicList[picIndex]); }
    // Every picture's full path, in catalogue order.
    std::vector<std::string> FullPaths() const
    {
        std::vector<std::string> paths;
        paths.reserve(PicList.size());
        for (const TPicInfo& picture : PicList)
            paths.push_back(FullPath(picture));
        return paths;
    }
    int PictureCount() const { return static_cast<int>(PicList.size()); }
    int PairCount() const { return static_cast<int>(PairList.size()); }
};

}  // namespace orvanel
