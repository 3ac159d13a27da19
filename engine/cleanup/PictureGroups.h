#pragma once
// Pictures that pairs join, directly or through a chain of pairs, are one
// group: A-B and B-C make the group A, B, C. Worked out afresh from the pairs
// whenever they are needed, so a file action that takes pairs away also
// splits or shrinks the groups they made.
//
// Threading: plain functions without shared state.

#include "engine/catalogue/Catalogue.h"

#include <vector>

namespace orvanel {

// Whether `pair` takes part in the groups: its similarity is at least `minimum`.
inline bool PairCounts(const TPicturePair& pair, double minimumSimilarity)
{
    return pair.Similarity >= minimumSimilarity;
}

// The groups that the pairs of at least `minimumSimilarity` make among
// `pictureCount` pictures. Each group lists its pictures in catalogue order;
// the groups come in the order of their first picture. A picture without such
// a pair is in no group.
std::vector<std::vector<int>> GroupPictures(const TPicturePairs& pairs, int pictureCount, double minimumSimilarity);

// How many pairs the minimum similarity leaves out of the groups.
int PairsBelow(const TPicturePairs& pairs, double minimumSimilarity);

}  // namespace orvanel
