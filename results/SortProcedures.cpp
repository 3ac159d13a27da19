/*
 * Sorts the result pairs by one column. A click picks the direction and a comparer, a lambda binds
 * these to the catalogue's lists, and TwoPhaseSort does the work for both kinds of comparer.
 * Quicksort first brings each pair into the right small part, then a single insertion pass orders
 * the parts inside. The comparers return a signed number and apply the direction themselves, so
 * the sort only looks at the sign.
 */
#include "results/SortProcedures.h"

#include "engine/paths/PathText.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvanel {

namespace {

// A full path as its two parts, folder then name, read as one sequence of
// bytes without joining them.
class SplitPath {
public:
    SplitPath(const std::string& folder, const std::string& name) : folder_(folder), name_(name) {}
    std::size_t Size() const { return folder_.size() + name_.size(); }
    char operator[](std::size_t i) const { return i < folder_.size() ? folder_[i] : name_[i - folder_.size()]; }

private:
    // References, not copies: both strings must outlive the object, which here lasts for one
    // comparison.
    const std::string& folder_;
    const std::string& name_;
};

int ComparePaths(const SplitPath& a, const SplitPath& b)
{
    const std::size_t common = std::min(a.Size(), b.Size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = UpperAscii(a[i]) - UpperAscii(b[i]);
        if (difference != 0)
            return difference;
    }
    // The sizes are made signed before subtracting, since an unsigned difference would wrap
    // instead of going negative.
    return static_cast<int>(a.Size()) - static_cast<int>(b.Size());
}

int ComparePicturePaths(int picIndexA, int picIndexB, bool descending, const TStringArr& pathList,
                        const TPicList& picList)
{
    const TPicInfo& a = picList[picIndexA];
    const TPicInfo& b = picList[picIndexB];
    const int result =
        ComparePaths(SplitPath(pathList[a.PathInd], a.FileName), SplitPath(pathList[b.PathInd], b.FileName));
    return descending ? -result : result;
}

// The two phases, shared by both sort routines; `compare(x, y)` already has
// the direction and the catalogue bound in.
template <typename Compare>
void TwoPhaseSort(TPicturePairs& pairs, int lo, int hi, const Compare& compare, const SortPhaseBreak& betweenPhases)
{
    if (hi <= lo)
        return;

    // Phase 1: quicksort down to parts of at most 16 pairs. The larger part
    // waits on the stack, so it never holds more than one range per halving.
    std::array<std::pair<int, int>, 32> pending;
    int pendingCount = 0;
    pending[pendingCount++] = {lo, hi};
    while (pendingCount > 0) {
        auto [left, right] = pending[--pendingCount];
        // A difference above 15 means at least 17 pairs, so parts of 16 or fewer are left to phase
        // 2.
        while (right - left > 15) {
            const int mid = (left + right) / 2;
            // These three swaps order the left, middle and right pairs. The ends then act as stops
            // for the scans below, which have no bounds checks of their own.
            if (compare(pairs[left], pairs[mid]) > 0)
                std::swap(pairs[left], pairs[mid]);
            if (compare(pairs[left], pairs[right]) > 0)
                std::swap(pairs[left], pairs[right]);
            if (compare(pairs[mid], pairs[right]) > 0)
                std::swap(pairs[mid], pairs[right]);
            // A copy, because the swaps below may move another pair into the middle position.
            const TPicturePair pivot = pairs[mid];
            int i = left;
            int j = right;
            for (;;) {
                do
                    --j;
                while (compare(pairs[j], pivot) > 0);
                do
                    ++i;
                while (compare(pairs[i], pivot) < 0);
                // Here left..j holds nothing above the pivot and j + 1..right nothing below it.
                // Neither part is empty, so the loop always shrinks its range.
                if (j <= i)
                    break;
                std::swap(pairs[i], pairs[j]);
            }
            // With 0..99 and j = 29, the distances are 29 and 70, so 30..99 waits and 0..29 is
            // split next. Setting the larger part aside is what keeps 32 entries enough.
            if (j - left < right - j) {
                pending[pendingCount++] = {j + 1, right};
                right = j;
            } else {
                pending[pendingCount++] = {left, j};
                left = j + 1;
            }
        }
    }

    // An empty std::function throws when called, so it is tested first. The list is only partly
    // sorted at this point.
    if (betweenPhases)
        betweenPhases();

    // Phase 2: the first smallest of the first 16 pairs is the smallest of the
    // range; placed at lo it stops every insertion below.
    int smallest = lo;
    for (int k = lo + 1; k <= std::min(lo + 15, hi); ++k)
        if (compare(pairs[k], pairs[smallest]) < 0)
            smallest = k;
    if (smallest != lo)
        std::swap(pairs[smallest], pairs[lo]);
    // The pair at lo is already the smallest, so lo + 1 is in place too and the pass starts at lo
    // + 2.
    for (int k = lo + 2; k <= hi; ++k) {
        const TPicturePair moving = pairs[k];
        int j = k;
        // The strict comparison stops at an equal pair. No pair has to leave its own part, so it
        // moves at most 15 places.
        while (j > lo && compare(moving, pairs[j - 1]) < 0) {
            pairs[j] = pairs[j - 1];
            --j;
        }
        pairs[j] = moving;
    }
}

}  // namespace

int ComparePicture1Paths(const TPicturePair& a, const TPicturePair& b, bool descending, const TStringArr& pathList,
                         const TPicList& picList)
{
    return ComparePicturePaths(a.PicIndex1, b.PicIndex1, descending, pathList, picList);
}

int ComparePicture2Paths(const TPicturePair& a, const TPicturePair& b, bool descending, const TStringArr& pathList,
                         const TPicList& picList)
{
    return ComparePicturePaths(a.PicIndex2, b.PicIndex2, descending, pathList, picList);
}

int CompareSimilarity(const TPicturePair& a, const TPicturePair& b, bool descending)
{
    const int result = a.Similarity == b.Similarity ? 0 : (a.Similarity > b.Similarity ? 1 : -1);
    // Negating leaves 0 as it is, so equal pairs count as equal in both directions.
    return descending ? -result : result;
}

void SortPairs(TPicturePairs& pairs, int lo, int hi, PairComparer compare, bool descending,
               const SortPhaseBreak& betweenPhases)
{
    TwoPhaseSort(
        pairs, lo, hi,
        [compare, descending](const TPicturePair& a, const TPicturePair& b) { return compare(a, b, descending); },
        betweenPhases);
}

void SortPairsByPicture(const TPicList& picList, TPicturePairs& pairs, const TStringArr& pathList, int lo, int hi,
                        PicturePairComparer compare, bool descending, const SortPhaseBreak& betweenPhases)
{
    TwoPhaseSort(
        pairs, lo, hi,
        [&picList, &pathList, compare, descending](const TPicturePair& a, const TPicturePair& b) {
            return compare(a, b, descending, pathList, picList);
        },
        betweenPhases);
}

bool SortResultsByColumn(Catalogue& catalogue, ResultOrder& order, int column, const SortPhaseBreak& betweenPhases)
{
    // Tested before the empty list, so a wrong column throws even when there are no pairs.
    if (column < OriginalImageColumn || column > SimilarityColumn)
        throw std::out_of_range("no result column " + std::to_string(column));
    if (catalogue.PairList.empty())
        return false;

    // A fresh ResultOrder remembers column 0 ascending, so a first click on that column sorts
    // descending, while a first click on column 2 sorts ascending.
    const bool descending = column == order.SortColumn ? !order.SortDescending : false;
    order.SortDescending = descending;
    const int last = catalogue.PairCount() - 1;
    if (column == SimilarityColumn)
        SortPairs(catalogue.PairList, 0, last, CompareSimilarity, descending, betweenPhases);
    else
        SortPairsByPicture(catalogue.PicList, catalogue.PairList, catalogue.PathList, 0, last,
                           column == OriginalImageColumn ? ComparePicture1Paths : ComparePicture2Paths, descending,
                           betweenPhases);
    // Stored after the sort, unlike the direction: during betweenPhases `order` already has the
    // new direction but still the old column.
    order.SortColumn = column;
    return true;
}

}  // namespace orvanel
