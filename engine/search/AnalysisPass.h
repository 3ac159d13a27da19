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

namespace orvanel {

// Analyses the pictures of `catalogue` and appends the pairs found to its
// `PairList`. `picturesReached` counts the pictures the pass has come to,
// also when it ends early or throws. Pictures that cannot be analysed stay at
// TCCVStage::None. `cache`, when given, supplies the analyses it holds and
// keeps the new ones.
void AnalysePictures(Catalogue& catalogue, SearchObserver& observer, int& picturesReached,
                     AnalysisCache* cache = nullptr);

}  // namespace orvanel
