#pragma once
// Which picture of a group to keep: an ordered list of rules, each of which
// may prefer one picture to another or find them equal, in which case the
// next rule decides. Pictures no rule tells apart keep the earlier one in the
// catalogue.
//
// Threading: plain values and functions.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

enum class KeepRule : std::uint8_t {
    MostPixels,
    LargestFile,
    OldestModification,
    NewestModification,
    FolderOrder,  // the folder higher in the folder list
    ShortestPath,
};

inline constexpr KeepRule AllKeepRules[] = {KeepRule::MostPixels,         KeepRule::LargestFile,
                                            KeepRule::OldestModification, KeepRule::NewestModification,
                                            KeepRule::FolderOrder,        KeepRule::ShortestPath};

// Most pixels, then the largest file, then the folder order.
std::vector<KeepRule> DefaultKeepRules();

// The command line's word for a rule: "pixels", "size", "oldest", "newest",
// "folder", "shortest-path".
std::string_view KeepRuleWord(KeepRule rule);

// The rules a comma-separated list of words names, in its order; nothing when
// a word is unknown, repeated or the list is empty (`error` says which).
std::optional<std::vector<KeepRule>> ParseKeepRules(std::string_view list, std::string& error);

// What the rules compare of one picture.
struct PictureFacts {
    int picture = -1;  // index in the catalogue, the last tie-breaker
    long long pixels = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    int folderRow = 0;  // row of the folder list the picture was found under
    std::size_t pathLength = 0;
};

// Whether `a` is to be kept rather than `b` under `rules`.
bool KeepRather(const PictureFacts& a, const PictureFacts& b, std::span<const KeepRule> rules);

}  // namespace orvanel
