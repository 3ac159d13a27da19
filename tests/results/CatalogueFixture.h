#pragma once
// Catalogues filled by hand for the result tests, without running a search.

#include "engine/catalogue/Catalogue.h"

#include <string>
#include <vector>

namespace orvanel::testing_support {

// Makes `catalogue` hold one picture per full path, a folder entry each time
// the folder part changes, and no pairs.
inline void FillPictures(Catalogue& catalogue, const std::vector<std::string>& paths, std::int64_t size = 0)
{
    catalogue = {};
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
}

// Replaces the pairs, as the end of a search leaves them.
inline void SetPairs(Catalogue& catalogue, const TPicturePairs& pairs)
{
    catalogue.PairList = pairs;
}

}  // namespace orvanel::testing_support
