#include "BlockMatching.h"

#include "SearchTexts.h"

namespace orvanel {

namespace {

// Enough pictures to read each stretch of earlier records once for many of
// them; few enough that the counts shown lag behind by a fraction of a second.
constexpr int BlockSize = 256;

}  // namespace

BlockMatching::BlockMatching(Catalogue& catalogue, SearchObserver& observer, int threadCount)
    : catalogue_(catalogue), observer_(observer), threadCount_(threadCount)
{
    matcher_.Reserve(catalogue.PicCapacity);
    waiting_.reserve(BlockSize);
}

void BlockMatching::Add(int index)
{
    const TPicInfo& picture = catalogue_.PicList[index];
    matcher_.Add(index, picture.Signature, picture.Height, picture.Width);
    waiting_.push_back(index);
    if (static_cast<int>(waiting_.size()) == BlockSize)
        Finish();
}

void BlockMatching::Finish()
{
    const int end = matcher_.Size();
    const int first = end - static_cast<int>(waiting_.size());
    const std::vector<std::optional<Match>> matches = matcher_.FindNearestOfAdded(first, end, threadCount_);
    for (std::size_t k = 0; k < waiting_.size(); ++k) {
        const int index = waiting_[k];
        if (const std::optional<Match>& match = matches[k]) {
            catalogue_.AppendPair(match->earlierIndex, index, SimilarityFromSharedEntries(match->sharedEntries));
            observer_.DuplicatesFoundChanged(DuplicatesFoundCaption(catalogue_.PairCount()));
        }
        observer_.FilesCountChanged(AnalysisCountCaption(index + 1, catalogue_.PicCapacity));
    }
    waiting_.clear();
}

}  // namespace orvanel
