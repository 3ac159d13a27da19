#pragma once
// Ordering of the result pairs: comparers on one column's key and the two-phase
// sort that rearranges `PairList` in place.
//
// Threading and re-entrancy: a sort reads `PicList` and `PathList` and rewrites
// the given range of the pair list; none of the three may change from the call
// until it returns, and nothing may read the pair list in between (it is
// half-sorted). The sort holds no state of its own. Ways to call it:
//   - on the GUI thread with `betweenPhases` left empty: no event is handled
//     until it returns, so input that arrives meanwhile (a column click, Start
//     Search, a file action, a swap) waits in the queue and acts on the sorted
//     list. 100,000 pairs sort by path in well under a second;
//   - on the GUI thread with `betweenPhases` pumping events so the window
//     repaints: then every input that could change the catalogue must be
//     refused (disabled) until the call returns, and the result list must not
//     fetch rows meanwhile;
//   - on a worker thread that is handed the catalogue for the duration, with
//     those inputs and the result list disabled on the GUI thread until the
//     worker reports back.

#include "engine/catalogue/Catalogue.h"
#include "results/ResultColumns.h"

#include <functional>

namespace orvanel {

// Negative when `a` sorts before `b`, zero when equal for the key, positive
// after. A comparer applies the direction itself: descending negates.
using PairComparer = int (*)(const TPicturePair& a, const TPicturePair& b, bool descending);
using PicturePairComparer = int (*)(const TPicturePair& a, const TPicturePair& b, bool descending,
                                    const TStringArr& pathList, const TPicList& picList);

// Full paths compared byte by byte with ASCII a-z taken as A-Z; nothing else
// is folded. A path that is a prefix of the other sorts first.
int ComparePicture1Paths(const TPicturePair& a, const TPicturePair& b, bool descending, const TStringArr& pathList,
                         const TPicList& picList);
int ComparePicture2Paths(const TPicturePair& a, const TPicturePair& b, bool descending, const TStringArr& pathList,
                         const TPicList& picList);
int CompareSimilarity(const TPicturePair& a, const TPicturePair& b, bool descending);

// Called once between the quicksort phase and the insertion phase.
using SortPhaseBreak = std::function<void()>;

// Sorts pairs lo..hi (both included) in place: a quicksort that leaves parts of
// at most 16 pairs unsorted, then one insertion pass behind the range's
// smallest pair. Not stable; equal keys end in the order these steps give.
// Nothing happens when hi <= lo. Needs no memory beyond two pairs and a fixed
// stack of 32 ranges.
void SortPairs(TPicturePairs& pairs, int lo, int hi, PairComparer compare, bool descending,
               const SortPhaseBreak& betweenPhases = {});
void SortPairsByPicture(const TPicList& picList, TPicturePairs& pairs, const TStringArr& pathList, int lo, int hi,
                        PicturePairComparer compare, bool descending, const SortPhaseBreak& betweenPhases = {});

// The result list's order: the column it was last sorted by and the direction.
// It outlives a search, which lists the new pairs in the order found.
struct ResultOrder {
    int SortColumn = 0;
    bool SortDescending = false;
};

// A click on column `column` of the result list: with no pairs nothing changes,
// `order` included, and false is returned. Otherwise the direction flips when
// `column` is the remembered one and becomes ascending when it is not, all
// pairs are sorted by that column, `order` is updated, and true is returned.
// The same threading rules as the sorts above apply.
bool SortResultsByColumn(Catalogue& catalogue, ResultOrder& order, int column,
                         const SortPhaseBreak& betweenPhases = {});

}  // namespace orvanel
