#pragma once
// Matching of a newly analysed picture against the pictures analysed before it.

#include "engine/matching/OverlapBound.h"
#include "engine/signature/Signature.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvanel {

// Two pictures are compared only when their aspect ratios are close.
bool PassesAspectGate(int height1, int width1, int height2, int width2);
// The same gate on ratios that AspectRatio gives.
bool PassesAspectGate(double ratio1, double ratio2);
// A picture's longer side over its shorter, as the gate compares it.
double AspectRatio(int height, int width);

// A pair needs at least this many shared signature entries.
inline constexpr int MinimumSharedEntries = SignatureLength / 2;

// The similarity in percent of a pair whose pictures share `sharedEntries`.
double SimilarityFromSharedEntries(int sharedEntries);

struct Match {
    int earlierIndex = -1;  // catalogue index of the earlier picture
    int sharedEntries = 0;
};

// The analysed pictures of one search in catalogue order, and the search for a
// new picture's nearest similar predecessor: the earlier picture with the
// highest index that passes the aspect gate and shares at least
// `MinimumSharedEntries` entries with it.
//
// The answer is exactly that of trying every earlier picture nearest first,
// but an upper bound on the overlap (OverlapBound.h)
// passes over almost all of them before the count and the gate. Each picture
// costs about 550 bytes: its entries, its bound record and its aspect ratio.
//
// Threading: `Add` needs the matcher to itself. The searches are const and may
// run on several threads at once while nothing is added.
class SimilarityMatcher {
public:
    SimilarityMatcher();

    void Add(int catalogueIndex, const TSignature& signature, int height, int width);
    // The nearest match of each picture added at positions [first, end) among
    // the pictures added before it, for all of them at once on
    // `threadCount` threads. Each thread takes a chunk of the pictures and goes
    // down the earlier records a block at a time, so that a block is read from
    // memory once for the whole chunk, not once per picture.
    std::vector<std::optional<Match>> FindNearestOfAdded(int first, int end, int threadCount) const;
    // Whether `match` is one the picture added at `position` has: its earlier
    // picture was added before it, passes the aspect gate and shares exactly
    // `match.sharedEntries` entries with it. (Whether it is the nearest is not
    // checked: that takes the whole search.)
    bool Confirms(int position, const Match& match) const;
    // Room for this many pictures in one allocation, so that the lists do not
    // grow by doubling (which would briefly hold them twice over).
    void Reserve(int pictureCount);
    int Size() const { return static_cast<int>(catalogueIndices_.size()); }

private:
    class EntrySet;
    struct Query;

    Query QueryOf(int position) const;
    std::optional<Match> Confirm(int candidate, const Query& query) const;
    std::optional<Match> FindNearestIn(int bottom, int top, const Query& query) const;
    std::vector<std::optional<Match>> FindNearestOfFewAdded(int first, int end, int threadCount) const;
    void MatchChunk(int first, int end, int lowest, int highest, std::optional<Match>* found) const;
    void MatchGroup(int bottom, int top, std::span<const int> group, int first, const Query* queries,
                    std::optional<Match>* found) const;
    void PrefetchEntries(int j) const;
    std::span<std::uint16_t> EntriesOf(int j)
    {
        return std::span(entries_).subspan(static_cast<std::size_t>(j) * SignatureLength, entryCounts_[j]);
    }
    std::span<const std::uint16_t> EntriesOf(int j) const
    {
        return std::span(entries_).subspan(static_cast<std::size_t>(j) * SignatureLength, entryCounts_[j]);
    }
    void MakeRecord(int j);
    void ChangeLayout();

    std::vector<std::int32_t> catalogueIndices_;
    std::vector<double> aspectRatios_;
    // Every picture's entries, SignatureLength places apart, so that a
    // candidate's entries are found without looking up where they start. The
    // entries the dense bits leave out come first, leftoverEntryCounts_ of
    // them: the records count the shared dense entries exactly.
    std::vector<std::uint16_t> entries_;
    std::vector<std::uint8_t> entryCounts_;
    std::vector<std::uint8_t> leftoverEntryCounts_;
    BoundRecordList records_;

    // The records follow the entry frequencies seen so far; the layout is
    // chosen again each time the number of pictures doubles.
    std::vector<std::uint32_t> entryFrequencies_;
    EntryLayout layout_;
    int nextLayoutChange_;
};

}  // namespace orvanel
