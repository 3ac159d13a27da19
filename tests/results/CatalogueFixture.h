#pragma once
// Catalogues filled by hand for the result tests, without running a search.

#include "Catalogue.h"

#include <string>
#include <vector>

namespace orvanel::testing_support {

// Makes `catalogue` hold one picture per full path, a folder entry each time
// the folder part changes, and no pairs; counters and capacities match.
inline void FillPictures(Catalogue& catalogue, const std::vector<std::string>& paths, std::int64_t size = 0)
{
    catalogue.Reset();
    for (const std::string& path : paths) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = path.substr(0, slash + 1);
        if (catalogue.PathList.empty() || catalogue.PathList.back() != folder)
            catalogue.PathList.push_back(folder);
        TPicInfo picture;
        picture.FileName = path.substr(slash + 1);
        picture.PathInd = static_cast<int>(catalogue.PathList.size()) - 1;
        picture.Size = size;
        picture.CCVStage = TCCVStage::Full;
        catalogue.PicList.push_back(picture);
    }
    catalogue.LastPicIndex = static_cast<int>(catalogue.PicList.size()) - 1;
    catalogue.LastPathIndex = static_cast<int>(catalogue.PathList.size()) - 1;
    catalogue.PicCapacity = catalogue.LastPicIndex + 1;
    catalogue.PathCapacity = catalogue.LastPathIndex + 1;
}

// Replaces the pairs, as the end of a search leaves them.
inline void SetPairs(Catalogue& catalogue, const TPicturePairs& pairs)
{
    catalogue.PairList = pairs;
    catalogue.LastPairIndex = static_cast<int>(pairs.size()) - 1;
    catalogue.PairCapacity = catalogue.LastPairIndex + 1;
}

}  // namespace orvanel::testing_support
