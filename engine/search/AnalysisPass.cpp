#include "AnalysisPass.h"

#include "AnalysisWorkers.h"
#include "PictureAnalysis.h"
#include "ProcessorCount.h"
#include "SimilarityMatcher.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace orvanel {

namespace {

// The matching work of one block, in comparisons (pictures matched times the
// pictures before them): a few tens of milliseconds on one core, so that a
// stop asked for while a block is matched is taken up soon after, even among
// a million pictures.
constexpr std::int64_t BlockComparisons = std::int64_t(1) << 24;

// Below this many comparisons a thread more costs more than it saves.
constexpr std::int64_t ComparisonsPerThread = std::int64_t(1) << 17;

using Analyses = std::vector<std::optional<PictureAnalysis>>;

// The pictures a block gathers when they come soon: four whole groups of
// queries, which share each read of the records (a group serves four queries
// for little more than one costs, and the groups of a block find the records
// still in the cache). The wait is a few small pictures' analysis, short
// beside what the user can see of the counts.
constexpr int BlockGoal = 4 * QueryGroupSize;
constexpr std::chrono::milliseconds BlockGoalWait{5};

int AnalysedCount(const Analyses& block)
{
    return static_cast<int>(std::count_if(block.begin(), block.end(), [](const auto& a) { return a.has_value(); }));
}

// Picture `first` (waiting for it) and the pictures after it whose analyses
// are ready, as many as one block's matching work allows; then, for a short
// while, those that complete the block's goal.
void TakeBlock(AnalysisWorkers& workers, int first, int total, int earlierPictures, Analyses& block)
{
    const std::int64_t limit = std::min<std::int64_t>(
        total - first, std::max<std::int64_t>(1, BlockComparisons / std::max(1, earlierPictures)));
    block.clear();
    block.push_back(workers.Take(first));
    int next = first + 1;
    for (; next - first < limit && workers.IsReady(next); ++next)
        block.push_back(workers.Take(next));
    const auto deadline = std::chrono::steady_clock::now() + BlockGoalWait;
    while (next - first < limit && AnalysedCount(block) % BlockGoal != 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= left.zero() || !workers.WaitReady(next, left))
            break;
        block.push_back(workers.Take(next++));
    }
}

// Adds the block's analysed pictures to `matcher` and finds the nearest match
// of each among the pictures before it, on as many processors as the work is
// worth. Each thread takes a whole group of queries at least, as the records
// read once serve a group of queries for not much more than one costs.
std::vector<std::optional<Match>> MatchBlock(SimilarityMatcher& matcher, int first, const Analyses& block,
                                             int processors)
{
    const int firstAdded = matcher.Size();
    for (std::size_t k = 0; k < block.size(); ++k) {
        if (const std::optional<PictureAnalysis>& analysis = block[k])
            matcher.Add(first + static_cast<int>(k), analysis->Signature, analysis->Height, analysis->Width);
    }
    const int added = matcher.Size() - firstAdded;
    const std::int64_t comparisons = std::int64_t(added) * matcher.Size();
    const std::int64_t worthwhile =
        std::min<std::int64_t>(comparisons / ComparisonsPerThread, (added + QueryGroupSize - 1) / QueryGroupSize);
    const int threads = static_cast<int>(std::clamp<std::int64_t>(worthwhile, 1, processors));
    return matcher.FindNearestOfAdded(firstAdded, matcher.Size(), threads);
}

void RecordPicture(Catalogue& catalogue, int index, PictureAnalysis&& analysis, const std::optional<Match>& match,
                   SearchObserver& observer)
{
    TPicInfo& picture = catalogue.PicList[index];
    picture.Height = analysis.Height;
    picture.Width = analysis.Width;
    picture.Signature = std::move(analysis.Signature);
    picture.CCVStage = TCCVStage::Full;
    if (match) {
        catalogue.PairList.push_back({match->earlierIndex, index, SimilarityFromSharedEntries(match->sharedEntries)});
        observer.PairsFound(catalogue.PairCount());
    }
}

}  // namespace

void AnalysePictures(Catalogue& catalogue, SearchObserver& observer, int& picturesReached, AnalysisCache* cache)
{
    const int total = catalogue.PictureCount();
    const int processors = UsableProcessorCount();
    SimilarityMatcher matcher;
    matcher.Reserve(total);
    // The pictures are analysed ahead on every processor, and those ready are
    // matched a block at a time on every processor. Everything the pass shows
    // or records still happens here, one picture after another in catalogue
    // order, with a stop check before each: a stop drops the rest of a block
    // as it drops the pictures analysed ahead.
    AnalysisWorkers workers(catalogue, processors, cache);
    Analyses block;
    for (int first = 0; first < total; first += static_cast<int>(block.size())) {
        if (observer.IsCanceled())
            return;
        picturesReached = first + 1;
        TakeBlock(workers, first, total, matcher.Size(), block);
        const std::vector<std::optional<Match>> matches = MatchBlock(matcher, first, block, processors);

        std::size_t matched = 0;
        for (std::size_t k = 0; k < block.size(); ++k) {
            const int index = first + static_cast<int>(k);
            if (k > 0) {
                if (observer.IsCanceled())
                    return;
                picturesReached = index + 1;
            }
            if (!block[k])
                continue;
            RecordPicture(catalogue, index, std::move(*block[k]), matches[matched++], observer);
            observer.PicturesCounted(index + 1, total);
        }
    }
    observer.PicturesCounted(picturesReached, total);
}

}  // namespace orvanel
