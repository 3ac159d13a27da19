#include "engine/matching/SimilarityMatcher.h"

#include "engine/arithmetic/ExtendedArithmetic.h"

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

// Moves the entries without a dense bit in `layout` to the front; how many there are.
int MoveLeftoverEntriesToFront(std::span<std::uint16_t> entries, const EntryLayout& layout)
{
    const auto leftoverEnd =
        std::partition(entries.begin(), entries.end(), [&](std::uint16_t entry) { return !layout.IsDense(entry); });
    return static_cast<int>(leftoverEnd - entries.begin());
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

// A picture being matched, with what Confirm needs of it.
struct SimilarityMatcher::Query {
    EntrySet entries;
    BoundRecord record;
    double aspectRatio = 0;
    int entryCount = 0;

    // A picture with fewer entries than a pair shares has no match: it need
    // not go through the records at all.
    bool CanMatch() const { return entryCount >= MinimumSharedEntries; }
};

// Each ratio is formed in extended precision and stored as a double; their
// quotient is formed in extended precision again.
#if LDBL_MANT_DIG == 64

double AspectRatio(int height, int width)
{
    return static_cast<double>(static_cast<long double>(std::max(height, width)) / std::min(height, width));
}

bool PassesAspectGate(double ratio1, double ratio2)
{
    const long double big = std::max(ratio1, ratio2), small = std::min(ratio1, ratio2);
    return !(big / small > 1.5L);
}

#else

// Without the x87 format: the same 80-bit steps in integers.
double AspectRatio(int height, int width)
{
    namespace soft = softextended;
    return soft::ToDouble(
        soft::Quotient(soft::FromDouble(std::max(height, width)), soft::FromDouble(std::min(height, width))));
}

bool PassesAspectGate(double ratio1, double ratio2)
{
    namespace soft = softextended;
    const soft::Number quotient =
        soft::Quotient(soft::FromDouble(std::max(ratio1, ratio2)), soft::FromDouble(std::min(ratio1, ratio2)));
    return !soft::Greater(quotient, soft::FromDouble(1.5));
}

#endif

bool PassesAspectGate(int height1, int width1, int height2, int width2)
{
    return PassesAspectGate(AspectRatio(height1, width1), AspectRatio(height2, width2));
}

double SimilarityFromSharedEntries(int sharedEntries)
{
    const double percent = sharedEntries * 100.0 / SignatureLength;
    return std::clamp((percent - 50) * 2, 1.0, 100.0);
}

SimilarityMatcher::SimilarityMatcher() : entryFrequencies_(SignatureEntryCount, 0), nextLayoutChange_(FirstLayoutChange)
{
}

// The exact count and the aspect gate, for an earlier picture whose bound
// reached the minimum. The count comes first: it reads the candidate's bits,
// which the bound has just read, and the entries the dense bits leave out,
// and stops as soon as too few are left to reach the minimum.
std::optional<Match> SimilarityMatcher::Confirm(int candidate, const Query& query) const
{
    const std::uint16_t* entry = entries_.data() + static_cast<std::size_t>(candidate) * SignatureLength;
    const std::uint16_t* end = entry + leftoverEntryCounts_[candidate];
    int shared = DenseOverlap(records_.View().bits[candidate], query.record.bits);
    // How many more entries may be missing from the query before the count cannot reach the minimum.
    int spare = shared + static_cast<int>(end - entry) - MinimumSharedEntries;
    for (; entry != end && spare >= 0; ++entry) {
        if (query.entries.Contains(*entry))
            ++shared;
        else
            --spare;
    }
    if (spare < 0 || !PassesAspectGate(aspectRatios_[candidate], query.aspectRatio))
        return std::nullopt;
    return Match{catalogueIndices_[candidate], shared};
}

// The added picture at `position` as a query.
SimilarityMatcher::Query SimilarityMatcher::QueryOf(int position) const
{
    Query query;
    for (std::uint16_t entry : EntriesOf(position))
        query.entries.Insert(entry);
    query.record = records_[position];
    query.entryCount = entryCounts_[position];
    query.aspectRatio = aspectRatios_[position];
    return query;
}

std::vector<std::optional<Match>> SimilarityMatcher::FindNearestOfAdded(int first, int end, int threadCount) const
{
    std::vector<std::optional<Match>> found(std::max(0, end - first));
    const int queryCount = static_cast<int>(found.size());
    threadCount = std::max(1, threadCount);
    if (threadCount > 1 && queryCount <= ChunkSize)
        return FindNearestOfFewAdded(first, end, threadCount);
    const int chunkSize = std::clamp((queryCount + threadCount - 1) / threadCount, 1, ChunkSize);
    const int chunkCount = (queryCount + chunkSize - 1) / chunkSize;
    std::atomic<int> nextChunk{0};
    // The chunks from the top down: the later pictures have the most to go through.
    const auto work = [&] {
        for (int c; (c = nextChunk++) < chunkCount;) {
            const int chunkEnd = end - c * chunkSize;
            const int chunkFirst = std::max(first, chunkEnd - chunkSize);
            MatchChunk(chunkFirst, chunkEnd, 0, chunkFirst - 1, found.data() + (chunkFirst - first));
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

// As many queries as one chunk holds: each thread takes all of them through
// its own stretch of the earlier records, so that every record is read from
// memory once, not once per thread. A query's match is the one of the highest
// stretch that has one. (A lower stretch's thread also goes on for the queries
// a higher one matches, which is little: most pictures have no match.)
std::vector<std::optional<Match>> SimilarityMatcher::FindNearestOfFewAdded(int first, int end, int threadCount) const
{
    const int queryCount = end - first;
    std::vector<std::vector<std::optional<Match>>> foundIn(threadCount, std::vector<std::optional<Match>>(queryCount));
    const auto work = [&](int t) {
        // Stretch 0 is the top one, and the only one with the pictures of the chunk itself.
        const int highest = first - 1 - static_cast<int>(std::int64_t(first) * t / threadCount);
        const int lowest = first - static_cast<int>(std::int64_t(first) * (t + 1) / threadCount);
        MatchChunk(first, end, lowest, highest, foundIn[t].data());
    };
    {
        std::vector<std::jthread> helpers;
        for (int t = 1; t < threadCount; ++t)
            helpers.emplace_back(work, t);
        work(0);
    }
    std::vector<std::optional<Match>> found(queryCount);
    for (int k = 0; k < queryCount; ++k) {
        for (int t = 0; t < threadCount && !found[k]; ++t)
            found[k] = foundIn[t][k];
    }
    return found;
}

// The nearest match of `query` among the records in [bottom, top].
std::optional<Match> SimilarityMatcher::FindNearestIn(int bottom, int top, const Query& query) const
{
    if (!query.CanMatch())
        return std::nullopt;
    for (int j = top; (j = FindCandidateDownFrom(records_, bottom, j, query.record, MinimumSharedEntries)) >= 0; --j) {
        if (const std::optional<Match> match = Confirm(j, query))
            return match;
    }
    return std::nullopt;
}

// Each query goes through the records in [lowest, highest] nearest first:
// when `highest` is just below the chunk, first
// the pictures of the chunk below it; then the records a block at a time, from
// the top block down, and within a block from its top.
void SimilarityMatcher::MatchChunk(int first, int end, int lowest, int highest, std::optional<Match>* found) const
{
    const int queryCount = end - first;
    std::vector<Query> queries(queryCount);
    std::vector<int> open;
    for (int q = first; q < end; ++q) {
        queries[q - first] = QueryOf(q);
        if (!queries[q - first].CanMatch())
            continue;
        if (highest != first - 1 || !(found[q - first] = FindNearestIn(first, q - 1, queries[q - first])))
            open.push_back(q);
    }

    // Each stretch but the top one begins and ends with a block of the records'
    // columns, which the kernels count whole.
    for (int top = highest, bottom = 0; top >= lowest && !open.empty(); top = bottom - 1) {
        bottom = std::max(lowest, (top + 1 - RecordBlockSize) / ColumnBlockRecords * ColumnBlockRecords);
        for (std::size_t g = 0; g < open.size(); g += QueryGroupSize) {
            if (open.size() - g == 1) {
                // A query alone: the one-query scan is cheaper than a group with three empty slots.
                const int q = open[g];
                found[q - first] = FindNearestIn(bottom, top, queries[q - first]);
                break;
            }
            const std::size_t groupEnd = std::min(open.size(), g + QueryGroupSize);
            MatchGroup(bottom, top, std::span(open).subspan(g, groupEnd - g), first, queries.data(), found);
        }
        std::erase_if(open, [&](int q) { return found[q - first].has_value(); });
    }
}

// The nearest matches in [bottom, top] of the chunk's pictures `group` (at
// most QueryGroupSize), which go through the records together. A candidate's
// entries are fetched from memory while the scan goes on below it, and the
// candidates are confirmed a few at a time, each query's nearest first: a
// query that finds its match skips its candidates further down.
void SimilarityMatcher::MatchGroup(int bottom, int top, std::span<const int> group, int first, const Query* queries,
                                   std::optional<Match>* found) const
{
    static const BoundRecord nothingToFind{};
    const BoundRecord* groupRecords[QueryGroupSize];
    for (int k = 0; k < QueryGroupSize; ++k)
        groupRecords[k] = k < static_cast<int>(group.size()) ? &queries[group[k] - first].record : &nothingToFind;

    constexpr int PendingLimit = 4;
    GroupCandidate pending[PendingLimit];
    int pendingCount = 0;
    const auto confirmPending = [&] {
        for (const GroupCandidate& candidate : std::span(pending, pendingCount)) {
            for (int k = 0; k < static_cast<int>(group.size()); ++k) {
                const int slot = group[k] - first;
                if ((candidate.reached >> k & 1) && !found[slot] &&
                    (found[slot] = Confirm(candidate.index, queries[slot])))
                    groupRecords[k] = &nothingToFind;
            }
        }
        pendingCount = 0;
    };
    for (int i = top; i >= bottom;) {
        const GroupCandidate candidate =
            FindGroupCandidateDownFrom(records_, bottom, i, groupRecords, MinimumSharedEntries);
        if (candidate.index < 0)
            break;
        PrefetchEntries(candidate.index);
        pending[pendingCount++] = candidate;
        if (pendingCount == PendingLimit)
            confirmPending();
        i = candidate.index - 1;
    }
    confirmPending();
}

// Starts fetching what Confirm reads of picture j beyond its record.
void SimilarityMatcher::PrefetchEntries(int j) const
{
    const std::uint16_t* entries = entries_.data() + static_cast<std::size_t>(j) * SignatureLength;
    constexpr int EntriesPerLine = 64 / sizeof *entries;
    for (int k = 0; k < SignatureLength; k += EntriesPerLine)
        __builtin_prefetch(entries + k);
    __builtin_prefetch(&entryCounts_[j]);
    __builtin_prefetch(&leftoverEntryCounts_[j]);
}

bool SimilarityMatcher::Confirms(int position, const Match& match) const
{
    const auto added = catalogueIndices_.begin();
    const auto earlier = std::lower_bound(added, added + position, match.earlierIndex);
    if (earlier == added + position || *earlier != match.earlierIndex)
        return false;
    const std::optional<Match> confirmed = Confirm(static_cast<int>(earlier - added), QueryOf(position));
    return confirmed && confirmed->sharedEntries == match.sharedEntries;
}

void SimilarityMatcher::Add(int catalogueIndex, const TSignature& signature, int height, int width)
{
    static_assert(SignatureLength <= UINT8_MAX, "a picture's entries counted in a byte");
    const std::size_t first = entries_.size();
    entries_.resize(first + SignatureLength);
    int count = 0;
    ForEachEntry(signature, [&](std::uint16_t entry) {
        entries_[first + count++] = entry;
        ++entryFrequencies_[entry];
    });
    catalogueIndices_.push_back(catalogueIndex);
    aspectRatios_.push_back(AspectRatio(height, width));
    entryCounts_.push_back(static_cast<std::uint8_t>(count));
    leftoverEntryCounts_.push_back(0);
    records_.Add({});
    MakeRecord(Size() - 1);
    if (Size() == nextLayoutChange_) {
        ChangeLayout();
        nextLayoutChange_ *= 2;
    }
}

void SimilarityMatcher::Reserve(int pictureCount)
{
    const auto count = static_cast<std::size_t>(pictureCount);
    catalogueIndices_.reserve(count);
    aspectRatios_.reserve(count);
    entries_.reserve(count * SignatureLength);
    entryCounts_.reserve(count);
    leftoverEntryCounts_.reserve(count);
    records_.Reserve(pictureCount);
}

// Picture j's record and the order of its entries, in the current layout.
void SimilarityMatcher::MakeRecord(int j)
{
    const std::span<std::uint16_t> entries = EntriesOf(j);
    records_.Set(j, MakeBoundRecord(entries, layout_));
    leftoverEntryCounts_[j] = static_cast<std::uint8_t>(MoveLeftoverEntriesToFront(entries, layout_));
}

void SimilarityMatcher::ChangeLayout()
{
    layout_ = EntryLayout(entryFrequencies_);
    for (int j = 0; j < Size(); ++j)
        MakeRecord(j);
}

}  // namespace orvanel
