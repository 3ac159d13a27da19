#include "SimilarityMatcher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <thread>

namespace orvanel {

namespace {

// The layout first follows the frequencies once this many pictures are in.
constexpr int FirstLayoutChange = 256;

// Pictures matched together by one thread, and the records they go through
// together: 2,048 records are 256 KB, which stay in a core's own cache while
// the chunk's queries pass over them.
constexpr int ChunkSize = 256;
constexpr int RecordBlockSize = 2048;

template <typename Visit> void ForEachEntry(const TSignature& signature, Visit visit)
{
    for (TWaveletPoint p : signature.Positive())
        visit(TSignature::Entry(p, false));
    for (TWaveletPoint p : signature.Negative())
        visit(TSignature::Entry(p, true));
}

}  // namespace

// A picture's entries as a set, for counting the entries an earlier picture shares with it.
class SimilarityMatcher::EntrySet {
public:
    bool Contains(std::uint16_t entry) const { return (words_[entry / 64] >> (entry % 64)) & 1; }
    void Insert(std::uint16_t entry) { words_[entry / 64] |= std::uint64_t{1} << (entry % 64); }

private:
    std::array<std::uint64_t, SignatureEntryCount / 64> words_{};
};

bool PassesAspectGate(int height1, int width1, int height2, int width2)
{
    // Each ratio is formed in extended precision and stored as a double; their
    // quotient is formed in extended precision again.
    const double ratio1 =
        static_cast<double>(static_cast<long double>(std::max(height1, width1)) / std::min(height1, width1));
    const double ratio2 =
        static_cast<double>(static_cast<long double>(std::max(height2, width2)) / std::min(height2, width2));
    const long double big = std::max(ratio1, ratio2), small = std::min(ratio1, ratio2);
    return !(big / small > 1.5L);
}

double SimilarityFromSharedEntries(int sharedEntries)
{
    const double percent = sharedEntries * 100.0 / SignatureLength;
    return std::clamp((percent - 50) * 2, 1.0, 100.0);
}

SimilarityMatcher::SimilarityMatcher()
    : entriesStart_{0}, entryFrequencies_(SignatureEntryCount, 0), nextLayoutChange_(FirstLayoutChange)
{
}

std::optional<Match> SimilarityMatcher::FindNearest(const TSignature& signature, int height, int width) const
{
    return FindNearestAmongFirst(Size(), signature, height, width);
}

std::optional<Match> SimilarityMatcher::FindNearestAmongFirst(int count, const TSignature& signature, int height,
                                                              int width) const
{
    EntrySet current;
    std::array<std::uint16_t, SignatureLength> entries;
    std::size_t entryCount = 0;
    ForEachEntry(signature, [&](std::uint16_t entry) {
        current.Insert(entry);
        entries[entryCount++] = entry;
    });
    const BoundRecord query = MakeBoundRecord(std::span(entries).first(entryCount), layout_);

    for (int j = count - 1; (j = FindCandidateDownFrom(records_.data(), 0, j, query, MinimumSharedEntries)) >= 0; --j) {
        if (const std::optional<Match> match = Confirm(j, current, height, width))
            return match;
    }
    return std::nullopt;
}

// The aspect gate and the exact count, for an earlier picture whose bound reached the minimum.
std::optional<Match> SimilarityMatcher::Confirm(int candidate, const EntrySet& query, int height, int width) const
{
    if (!PassesAspectGate(heights_[candidate], widths_[candidate], height, width))
        return std::nullopt;
    int shared = 0;
    for (std::uint32_t k = entriesStart_[candidate]; k < entriesStart_[candidate + 1]; ++k)
        shared += query.Contains(entries_[k]);
    if (shared < MinimumSharedEntries)
        return std::nullopt;
    return Match{catalogueIndices_[candidate], shared};
}

std::vector<std::optional<Match>> SimilarityMatcher::FindNearestOfAdded(int first, int end, int threadCount) const
{
    std::vector<std::optional<Match>> found(std::max(0, end - first));
    const int queryCount = static_cast<int>(found.size());
    threadCount = std::max(1, threadCount);
    const int chunkSize = std::clamp((queryCount + threadCount - 1) / threadCount, 1, ChunkSize);
    const int chunkCount = (queryCount + chunkSize - 1) / chunkSize;
    std::atomic<int> nextChunk{0};
    // The chunks from the top down: the later pictures have the most to go through.
    const auto work = [&] {
        for (int c; (c = nextChunk++) < chunkCount;) {
            const int chunkEnd = end - c * chunkSize;
            const int chunkFirst = std::max(first, chunkEnd - chunkSize);
            MatchChunk(chunkFirst, chunkEnd, found.data() + (chunkFirst - first));
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (int t = 1; t < std::min(threadCount, chunkCount); ++t)
            helpers.emplace_back(work);
        work();
    }
    return found;
}

// The nearest match of added picture `q` among the records in [bottom, top].
std::optional<Match> SimilarityMatcher::FindNearestIn(int bottom, int top, int q, const EntrySet& set) const
{
    for (int j = top; (j = FindCandidateDownFrom(records_.data(), bottom, j, records_[q], MinimumSharedEntries)) >= 0;
         --j) {
        if (const std::optional<Match> match = Confirm(j, set, heights_[q], widths_[q]))
            return match;
    }
    return std::nullopt;
}

// Each query goes through the earlier records nearest first, as FindNearestAmongFirst
// does: first those of the chunk below it, then the records below the chunk a
// block at a time, from the top block down, and within a block from its top.
void SimilarityMatcher::MatchChunk(int first, int end, std::optional<Match>* found) const
{
    const int queryCount = end - first;
    std::vector<EntrySet> sets(queryCount);
    std::vector<int> open;
    for (int q = first; q < end; ++q) {
        EntrySet& set = sets[q - first];
        for (std::uint32_t k = entriesStart_[q]; k < entriesStart_[q + 1]; ++k)
            set.Insert(entries_[k]);
        if (!(found[q - first] = FindNearestIn(first, q - 1, q, set)))
            open.push_back(q);
    }

    static const BoundRecord nothingToFind{};
    for (int top = first - 1; top >= 0 && !open.empty(); top -= RecordBlockSize) {
        const int bottom = std::max(0, top - RecordBlockSize + 1);
        for (std::size_t g = 0; g < open.size(); g += QueryGroupSize) {
            if (open.size() - g == 1) {
                // A query alone: the one-query scan is cheaper than a group with three empty slots.
                const int q = open[g];
                found[q - first] = FindNearestIn(bottom, top, q, sets[q - first]);
                break;
            }
            const BoundRecord* queries[QueryGroupSize];
            int positions[QueryGroupSize];
            for (int k = 0; k < QueryGroupSize; ++k) {
                const bool real = g + k < open.size();
                positions[k] = real ? open[g + k] : -1;
                queries[k] = real ? &records_[positions[k]] : &nothingToFind;
            }
            for (int i = top; i >= bottom;) {
                const GroupCandidate candidate =
                    FindGroupCandidateDownFrom(records_.data(), bottom, i, queries, MinimumSharedEntries);
                if (candidate.index < 0)
                    break;
                for (int k = 0; k < QueryGroupSize; ++k) {
                    if (!(candidate.reached >> k & 1))
                        continue;
                    const int q = positions[k];
                    if ((found[q - first] = Confirm(candidate.index, sets[q - first], heights_[q], widths_[q])))
                        queries[k] = &nothingToFind;
                }
                i = candidate.index - 1;
            }
        }
        std::erase_if(open, [&](int q) { return found[q - first].has_value(); });
    }
}

bool SimilarityMatcher::Confirms(int position, const Match& match) const
{
    const auto added = catalogueIndices_.begin();
    const auto earlier = std::lower_bound(added, added + position, match.earlierIndex);
    if (earlier == added + position || *earlier != match.earlierIndex)
        return false;
    EntrySet set;
    for (std::uint32_t k = entriesStart_[position]; k < entriesStart_[position + 1]; ++k)
        set.Insert(entries_[k]);
    const std::optional<Match> confirmed =
        Confirm(static_cast<int>(earlier - added), set, heights_[position], widths_[position]);
    return confirmed && confirmed->sharedEntries == match.sharedEntries;
}

void SimilarityMatcher::Add(int catalogueIndex, const TSignature& signature, int height, int width)
{
    const std::size_t first = entries_.size();
    ForEachEntry(signature, [&](std::uint16_t entry) {
        entries_.push_back(entry);
        ++entryFrequencies_[entry];
    });
    catalogueIndices_.push_back(catalogueIndex);
    heights_.push_back(height);
    widths_.push_back(width);
    entriesStart_.push_back(static_cast<std::uint32_t>(entries_.size()));
    records_.push_back(MakeBoundRecord(std::span(entries_).subspan(first), layout_));
    if (Size() == nextLayoutChange_) {
        ChangeLayout();
        nextLayoutChange_ *= 2;
    }
}

void SimilarityMatcher::Reserve(int pictureCount)
{
    const auto count = static_cast<std::size_t>(pictureCount);
    catalogueIndices_.reserve(count);
    heights_.reserve(count);
    widths_.reserve(count);
    entries_.reserve(count * SignatureLength);
    entriesStart_.reserve(count + 1);
    records_.reserve(count);
}

void SimilarityMatcher::ChangeLayout()
{
    layout_ = EntryLayout(entryFrequencies_);
    for (int j = 0; j < Size(); ++j)
        records_[j] = MakeBoundRecord(
            std::span(entries_).subspan(entriesStart_[j], entriesStart_[j + 1] - entriesStart_[j]), layout_);
}

}  // namespace orvanel
