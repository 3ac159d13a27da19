#pragma once
// The matching of the analysis pass, a block of pictures at a time on every
// processor.
//
// A later picture's nearest earlier match depends only on the signatures
// before it, never on other pairs, so a block of analysed pictures can be
// matched at once and gives exactly the pairs of matching them one by one.
// What the pictures of a block show and record (their pair, the counts) is
// then done in catalogue order, as the one-by-one pass did, only a block later.
//
// Threading: used on the pass's thread; the matching of a block runs on
// helper threads that end before `Add` or `Finish` returns.

#include "Catalogue.h"
#include "SearchObserver.h"
#include "SimilarityMatcher.h"

#include <vector>

namespace orvanel {

class BlockMatching {
public:
    BlockMatching(Catalogue& catalogue, SearchObserver& observer, int threadCount);

    // Picture `index`, whose analysis is in the catalogue, joins the waiting
    // block; a full block is matched and reported.
    void Add(int index);
    // Matches and reports the pictures still waiting.
    void Finish();

private:
    Catalogue& catalogue_;
    SearchObserver& observer_;
    int threadCount_;
    SimilarityMatcher matcher_;
    std::vector<int> waiting_;  // catalogue indices, ascending, not yet matched
};

}  // namespace orvanel
