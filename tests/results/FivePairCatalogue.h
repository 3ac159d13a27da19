#pragma once
// The catalogue the file-action tests share: pictures p0..p4, holding
// "picture 0" .. "picture 4", written to one
// folder, and the pairs (first, second) with their similarities
//   row 0 (0,1) 90   row 1 (2,0) 80   row 2 (1,2) 70   row 3 (3,0) 60   row 4 (3,4) 50.

#include "engine/catalogue/Catalogue.h"
#include "engine/catalogue/FileIdentity.h"
#include "tests/results/TemporaryFiles.h"

#include <string>
#include <vector>

namespace orvanel::testing_support {

inline void FillFivePairCatalogue(Catalogue& catalogue, const TemporaryFolder& folder)
{
    catalogue = {};
    catalogue.PathList = {folder.Folder()};
    for (int i = 0; i < 5; ++i) {
        TPicInfo picture;
        picture.FileName = "p" + std::to_string(i) + ".jpg";
        WriteFile(folder.Path() / picture.FileName, "picture " + std::to_string(i));
        struct stat info {};
        ::stat((folder.Path() / picture.FileName).c_str(), &info);
        picture.Identity = IdentityOf(info);
        catalogue.PicList.push_back(picture);
    }
    catalogue.PairList = {{0, 1, 90}, {2, 0, 80}, {1, 2, 70}, {3, 0, 60}, {3, 4, 50}};
}

inline std::vector<double> Similarities(const Catalogue& catalogue)
{
    std::vector<double> values;
    for (const TPicturePair& pair : catalogue.PairList)
        values.push_back(pair.Similarity);
    return values;
}

}  // namespace orvanel::testing_support
