#pragma once
// The analysis pass: every catalogued picture in catalogue order gets its
// signature and is matched against the pictures analysed before it; each
// match becomes one pair.
//
// Threading: runs on the search's thread, which shares the analysis and the
// matching with helper threads but reports and records everything itself. A
// stop request is taken up before each picture, and while the pass waits for
// a picture that takes long to load; the loads in hand are then stopped.

#include "engine/search/AnalysisCache.h"
#include "engine/catalogue/Catalogue.h"
#include "engine/catalogue/SearchObserver.h"

#include <exception>

namespace orvanel {

struct AnalysisPassResult {
    // The pictures the pass came to, also when it ended early or failed.
    int PicturesReached = 0;
    // What ended the pass early, if anything but a stop did.
    std::exception_ptr Failure;
};

// Analyses the pictures of `catalogue` and appends the pairs found to its
// `PairList`; what the pass had recorded when it failed stays recorded.
// Pictures that cannot be analysed stay at TCCVStage::None. `cache`, when
// given, supplies the analyses it holds and keeps the new ones.
AnalysisPassResult AnalysePictures(Catalogue& catalogue, SearchObserver& observer, AnalysisCache* cache = nullptr);

}  // namespace orvanel
