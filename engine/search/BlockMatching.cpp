#include "BlockMatching.h"

namespace orvanel {

namespace {

// Enough pictures to read each stretch of earlier records once for many of
// them; few enough that the counts shown lag behind by a fraction of a second.
constexpr int BlockSize = 256;

}  // namespace

BlockMatching::BlockMatching(Catalogue& catalogue, SearchObserver& observer, int threadCount)
    : catalogue_(catalogue), observer_(observer), threadCount_(threadCount)
{
    matcher_.Reserve(catalogue.PictureCount());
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
    const int total = catalogue_.PictureCount();
    for (std::size_t k = 0; k < waiting_.size(); ++k) {
        const int index = waiting_[k];
        if (const std::optional<Match>& match = matches[k]) {
            catalogue_.PairList.push_back(
                {match->earlierIndex, index, SimilarityFromSharedEntries(match->sharedEntries)});
            observer_.PairsFound(catalogue_.PairCount());
        }
        observer_.PicturesCounted(index + 1, total);
    }
    waiting_.clear();
}

}  // namespace orvanel
