/*
 * Ranks pictures by an ordered list of rules, and translates rules to and from their command-line
 * words. KeepRather puts each rule to Compare until one is not a tie. ParseKeepRules finds a word
 * by comparing it with what KeepRuleWord gives for each known rule, so both directions share one
 * spelling.
 */
#include "engine/cleanup/KeepRules.h"

#include <algorithm>

namespace orvanel {

namespace {

// Negative when the rule prefers `a`, positive when it prefers `b`, 0 for a tie.
int Compare(KeepRule rule, const PictureFacts& a, const PictureFacts& b)
{
    // Comparing rather than subtracting rules out overflow. Negating the result prefers the
    // smaller value: folder rows 0 and 2 give 1, negated to -1, so `a` wins.
    const auto larger = [](auto x, auto y) { return x > y ? -1 : (x < y ? 1 : 0); };
    switch (rule) {
    case KeepRule::MostPixels:
        return larger(a.pixels, b.pixels);
    case KeepRule::LargestFile:
        return larger(a.size, b.size);
    case KeepRule::OldestModification:
        return -larger(a.modifiedNanoseconds, b.modifiedNanoseconds);
    case KeepRule::NewestModification:
        return larger(a.modifiedNanoseconds, b.modifiedNanoseconds);
    case KeepRule::FolderOrder:
        return -larger(a.folderRow, b.folderRow);
    case KeepRule::ShortestPath:
        return -larger(a.pathLength, b.pathLength);
    }
    return 0;
}

}  // namespace

std::vector<KeepRule> DefaultKeepRules()
{
    return {KeepRule::MostPixels, KeepRule::LargestFile, KeepRule::FolderOrder};
}

std::string_view KeepRuleWord(KeepRule rule)
{
    switch (rule) {
    case KeepRule::MostPixels:
        return "pixels";
    case KeepRule::LargestFile:
        return "size";
    case KeepRule::OldestModification:
        return "oldest";
    case KeepRule::NewestModification:
        return "newest";
    case KeepRule::FolderOrder:
        return "folder";
    case KeepRule::ShortestPath:
        return "shortest-path";
    }
    return {};
}

std::optional<std::vector<KeepRule>> ParseKeepRules(std::string_view list, std::string& error)
{
    std::vector<KeepRule> rules;
    // The bound includes the list's size so that an empty list or a trailing comma yields an empty
    // word, which is refused as unknown. In "size," the comma is at 4 and start becomes 5, the
    // size, so an empty word follows; in "size" start becomes 5, past 4, and the loop ends.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view word = list.substr(start, comma - start);
        start = comma + 1;
        const auto* known = std::find_if(std::begin(AllKeepRules), std::end(AllKeepRules),
                                         [word](KeepRule rule) { return KeepRuleWord(rule) == word; });
        if (known == std::end(AllKeepRules)) {
            error = "unknown rule '" + std::string(word) +
                "' (choose from pixels, size, oldest, newest, folder, shortest-path)";
            return std::nullopt;
        }
        if (std::find(rules.begin(), rules.end(), *known) != rules.end()) {
            error = "the rule '" + std::string(word) + "' is named twice";
            return std::nullopt;
        }
        rules.push_back(*known);
    }
    return rules;
}

bool KeepRather(const PictureFacts& a, const PictureFacts& b, std::span<const KeepRule> rules)
{
    for (const KeepRule rule : rules) {
        if (const int order = Compare(rule, a, b); order != 0)
            return order < 0;
    }
    // The strict comparison means that a picture is never preferred to itself.
    return a.picture < b.picture;
}

}  // namespace orvanel
