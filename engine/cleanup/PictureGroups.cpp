#include "engine/cleanup/PictureGroups.h"

#include <algorithm>
#include <numeric>

namespace orvanel {

namespace {

// Union-find over picture indices. Every set is named by its smallest
// picture, so the groups come out in catalogue order without a sort.
class PictureSets {
public:
    explicit PictureSets(int count) : parent_(static_cast<std::size_t>(count))
    {
        std::iota(parent_.begin(), parent_.end(), 0);
    }

    int Root(int picture)
    {
        while (parent_[picture] != picture) {
            parent_[picture] = parent_[parent_[picture]];  // path halving keeps the trees flat
            picture = parent_[picture];
        }
        return picture;
    }

    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<int> parent_;
};

}  // namespace

std::vector<std::vector<int>> GroupPictures(const TPicturePairs& pairs, int pictureCount, double minimumSimilarity)
{
    PictureSets sets(pictureCount);
    std::vector<int> members;
    members.reserve(pairs.size() * 2);
    for (const TPicturePair& pair : pairs) {
        if (!PairCounts(pair, minimumSimilarity))
            continue;
        sets.Join(pair.PicIndex1, pair.PicIndex2);
        members.push_back(pair.PicIndex1);
        members.push_back(pair.PicIndex2);
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());

    // A root is its set's smallest picture, so it is met before the others.
    std::vector<std::vector<int>> groups;
    std::vector<int> groupOfRoot(static_cast<std::size_t>(pictureCount), -1);
    for (const int picture : members) {
        const int root = sets.Root(picture);
        if (groupOfRoot[root] < 0) {
            groupOfRoot[root] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[groupOfRoot[root]].push_back(picture);
    }
    return groups;
}

int PairsBelow(const TPicturePairs& pairs, double minimumSimilarity)
{
    return static_cast<int>(std::count_if(pairs.begin(), pairs.end(), [minimumSimilarity](const TPicturePair& pair) {
        return !PairCounts(pair, minimumSimilarity);
    }));
}

}  // namespace orvanel
