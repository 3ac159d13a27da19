#include "SimilarityMatcher.h"

#include <algorithm>
#include <array>
#include <bit>

namespace orvanel {

namespace {

// The layout first follows the frequencies once this many pictures are in.
constexpr int FirstLayoutChange = 256;

// A picture's entries as a set, for counting the entries an earlier picture shares with it.
class EntrySet {
public:
    bool Contains(std::uint16_t entry) const { return (words_[entry / 64] >> (entry % 64)) & 1; }
    void Insert(std::uint16_t entry) { words_[entry / 64] |= std::uint64_t{1} << (entry % 64); }

private:
    std::array<std::uint64_t, SignatureEntryCount / 64> words_{};
};

template <typename Visit> void ForEachEntry(const TSignature& signature, Visit visit)
{
    for (TWaveletPoint p : signature.Positive())
        visit(TSignature::Entry(p, false));
    for (TWaveletPoint p : signature.Negative())
        visit(TSignature::Entry(p, true));
}

}  // namespace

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

    for (int j = count - 1; (j = FindCandidateDownFrom(records_.data(), j, query, MinimumSharedEntries)) >= 0; --j) {
        if (!PassesAspectGate(heights_[j], widths_[j], height, width))
            continue;
        int shared = 0;
        for (std::uint32_t k = entriesStart_[j]; k < entriesStart_[j + 1]; ++k)
            shared += current.Contains(entries_[k]);
        if (shared >= MinimumSharedEntries)
            return Match{catalogueIndices_[j], shared};
    }
    return std::nullopt;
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
