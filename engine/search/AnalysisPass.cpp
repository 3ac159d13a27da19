#include "engine/search/AnalysisPass.h"

#include "engine/search/AnalysesDigest.h"
#include "engine/search/AnalysisWorkers.h"
#include "engine/signature/PictureAnalysis.h"
#include "engine/search/ProcessorCount.h"
#include "engine/matching/SimilarityMatcher.h"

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

// How often the pass looks for a stop while it waits for a picture that takes
// long to load: the stop then ends that load too.
constexpr std::chrono::milliseconds StopCheckInterval{20};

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

// The matches kept by the cache: a picture reached with the digest its match
// was kept with takes that match again; the others are matched, and their
// matches kept.
class KeptMatches {
public:
    KeptMatches(const Catalogue& catalogue, AnalysisCache* cache) : catalogue_(catalogue), cache_(cache) {}

    // The kept match of each of the block's analysed pictures, in their
    // order; null for those to be matched.
    std::vector<const MatchOutcome*> Recall(const SimilarityMatcher& matcher, int firstAdded, int first,
                                            const Analyses& block)
    {
        std::vector<const MatchOutcome*> recalled;
        if (!cache_) {
            recalled.resize(static_cast<std::size_t>(AnalysedCount(block)));
            return recalled;
        }
        digests_.clear();
        for (std::size_t k = 0; k < block.size(); ++k) {
            const int index = first + static_cast<int>(k);
            digest_.Append(index, block[k]);
            if (!block[k])
                continue;
            const int position = firstAdded + static_cast<int>(recalled.size());
            const MatchOutcome* match = cache_->FindMatch(catalogue_.FullPath(index), digest_.Value());
            // A kept pair must still hold between the two pictures, so that a
            // damaged entry cannot make one up.
            recalled.push_back(match && (!*match || matcher.Confirms(position, **match)) ? match : nullptr);
            digests_.push_back(digest_.Value());
        }
        return recalled;
    }

    // Keeps the match found for the picture at `index`, the block's `analysed`-th analysed picture.
    void Keep(int index, std::size_t analysed, const MatchOutcome& match)
    {
        if (cache_)
            cache_->KeepMatch(catalogue_.FullPath(index), digests_[analysed], match);
    }

private:
    const Catalogue& catalogue_;
    AnalysisCache* cache_;
    AnalysesDigest digest_;
    std::vector<AnalysesDigestValue> digests_;  // of the block's analysed pictures
};

// Adds the block's analysed pictures to `matcher` and finds the nearest match
// of each among the pictures before it, on as many processors as the work is
// worth; the matches kept from an earlier search are taken as they are. Each
// thread takes a whole group of queries at least, as the records read once
// serve a group of queries for not much more than one costs.
std::vector<MatchOutcome> MatchBlock(SimilarityMatcher& matcher, int first, const Analyses& block, int processors,
                                     KeptMatches& kept)
{
    const int firstAdded = matcher.Size();
    std::vector<int> blockIndices;  // of the analysed pictures
    for (std::size_t k = 0; k < block.size(); ++k) {
        if (const std::optional<PictureAnalysis>& analysis = block[k]) {
            blockIndices.push_back(first + static_cast<int>(k));
            matcher.Add(blockIndices.back(), analysis->Signature, analysis->Height, analysis->Width);
        }
    }
    const std::vector<const MatchOutcome*> recalled = kept.Recall(matcher, firstAdded, first, block);
    std::vector<MatchOutcome> matches(recalled.size());
    // Pictures without a kept match are matched a run of neighbours at a time.
    for (std::size_t runFirst = 0, runEnd = 0; runFirst < recalled.size(); runFirst = runEnd) {
        if (recalled[runFirst]) {
            matches[runFirst] = *recalled[runFirst];
            runEnd = runFirst + 1;
            continue;
        }
        while (runEnd < recalled.size() && !recalled[runEnd])
            ++runEnd;
        const int added = static_cast<int>(runEnd - runFirst), firstQuery = firstAdded + static_cast<int>(runFirst);
        const std::int64_t comparisons = std::int64_t(added) * (firstQuery + added);
        const std::int64_t worthwhile =
            std::min<std::int64_t>(comparisons / ComparisonsPerThread, (added + QueryGroupSize - 1) / QueryGroupSize);
        const int threads = static_cast<int>(std::clamp<std::int64_t>(worthwhile, 1, processors));
        const std::vector<MatchOutcome> found = matcher.FindNearestOfAdded(firstQuery, firstQuery + added, threads);
        for (std::size_t k = runFirst; k < runEnd; ++k) {
            matches[k] = found[k - runFirst];
            kept.Keep(blockIndices[k], k, matches[k]);
        }
    }
    return matches;
}

void RecordPicture(Catalogue& catalogue, int index, const PictureAnalysis& analysis, const std::optional<Match>& match,
                   SearchObserver& observer)
{
    TPicInfo& picture = catalogue.PicList[index];
    picture.Height = analysis.Height;
    picture.Width = analysis.Width;
    picture.Signature = analysis.Signature;
    picture.CCVStage = TCCVStage::Full;
    if (match) {
        catalogue.PairList.push_back({match->earlierIndex, index, SimilarityFromSharedEntries(match->sharedEntries)});
        observer.PairsFound(catalogue.PairCount());
    }
}

}  // namespace

AnalysisPassResult AnalysePictures(Catalogue& catalogue, SearchObserver& observer, AnalysisCache* cache)
{
    const int total = catalogue.PictureCount();
    AnalysisPassResult result;
    result.PicturesReached = total;  // the scan's count, until the pass comes to its first picture
    try {
        const int processors = UsableProcessorCount();
        SimilarityMatcher matcher;
        matcher.Reserve(total);
        // The pictures are analysed ahead on every processor, and those ready
        // are matched a block at a time on every processor. Everything the pass
        // shows or records still happens here, one picture after another in
        // catalogue order, with a stop check before each: a stop drops the rest
        // of a block as it drops the pictures analysed ahead.
        AnalysisWorkers workers(catalogue.FullPaths(), processors, cache);
        KeptMatches kept(catalogue, cache);
        Analyses block;
        for (int first = 0; first < total; first += static_cast<int>(block.size())) {
            if (observer.IsCanceled())
                return result;
            result.PicturesReached = first + 1;
            while (!workers.WaitDone(first, StopCheckInterval))
                if (observer.StopRequested() && observer.IsCanceled())
                    return result;
            TakeBlock(workers, first, total, matcher.Size(), block);
            const std::vector<MatchOutcome> matches = MatchBlock(matcher, first, block, processors, kept);

            std::size_t matched = 0;
            for (std::size_t k = 0; k < block.size(); ++k) {
                const int index = first + static_cast<int>(k);
                if (k > 0) {
                    if (observer.IsCanceled())
                        return result;
                    result.PicturesReached = index + 1;
                }
                if (!block[k])
                    continue;
                RecordPicture(catalogue, index, *block[k], matches[matched++], observer);
                observer.PicturesCounted(index + 1, total);
            }
        }
        observer.PicturesCounted(result.PicturesReached, total);
    } catch (const std::exception&) {
        result.Failure = std::current_exception();
    }
    return result;
}

}  // namespace orvanel
