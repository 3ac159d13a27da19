/*
 * Turns the similar pairs into a list of pictures to move. The facts come first, from the
 * catalogue and then from the file headers, because the keep rules compare them. PlanCleanup then
 * groups the pairs, settles what each group keeps, lists the rest as moves and last looks for a
 * pair to show with each move. Facts, moves and pairs all name a picture by its index in PicList,
 * so they must stem from the same catalogue.
 */
#include "engine/cleanup/CleanupPlan.h"

#include "engine/cleanup/PictureGroups.h"

#include <algorithm>
#include <numeric>
#include <thread>

namespace orvanel {

namespace {

int FolderRowOf(const std::string& path, const std::vector<std::string>& folderRows)
{
    // The first matching row wins: with rows "/a/" and "/a/b/", a file in "/a/b/" gets row 0. A
    // path under no row gets the number of rows, one past the last.
    const auto row = std::find_if(folderRows.begin(), folderRows.end(),
                                  [&path](const std::string& folder) { return path.starts_with(folder); });
    return static_cast<int>(row - folderRows.begin());
}

PlannedGroup PlanGroup(const Catalogue& catalogue, const std::vector<int>& group, const PictureFactsTable& table,
                       const CleanupSettings& settings)
{
    const auto keepRather = [&](int a, int b) { return KeepRather(table.facts[a], table.facts[b], settings.rules); };
    std::vector<int> protectedOnes;
    for (const int picture : group) {
        if (InAnyFolder(catalogue.FullPath(picture), settings.protectedFolders))
            protectedOnes.push_back(picture);
    }
    // One protected picture is enough to shut the unprotected ones out of the choice, however well
    // the rules rate them.
    const std::vector<int>& candidates = protectedOnes.empty() ? group : protectedOnes;
    // KeepRather acts as the "less than" here, so the minimum is the picture to keep, and the
    // earliest in the group wins a tie. The group must not be empty, since the result is
    // dereferenced.
    const int best = *std::min_element(candidates.begin(), candidates.end(), keepRather);

    PlannedGroup planned;
    planned.kept.push_back(best);
    for (const int picture : group) {
        if (picture == best)
            continue;
        // Protected pictures that lost the choice still stay, behind the best one. In a group 3,
        // 5, 8 with 5 and 8 protected and 8 the best, kept becomes 8, 5 and moved becomes 3.
        const bool isProtected = std::find(protectedOnes.begin(), protectedOnes.end(), picture) != protectedOnes.end();
        (isProtected ? planned.kept : planned.moved).push_back(picture);
    }
    return planned;
}

// Gives each move the pair that shows it: the one with its kept picture where
// the two were paired, else the move's most similar pair within the group.
void ChooseShownPairs(const Catalogue& catalogue, double minimumSimilarity, CleanupPlan& plan)
{
    // Leads from a picture to its move, -1 for one that stays, so that a single pass over the
    // pairs serves every move.
    std::vector<int> moveOf(static_cast<std::size_t>(catalogue.PictureCount()), -1);
    for (std::size_t m = 0; m < plan.moves.size(); ++m)
        moveOf[plan.moves[m].picture] = static_cast<int>(m);
    // A pair with the kept picture at 60 beats one with another picture at 90; similarity decides
    // only between pairs of the same kind. On equal similarity the pair found first stays.
    const auto better = [](const PlannedMove& move, const TPicturePair& pair, int other, const TPicturePair* shown) {
        if (!shown)
            return true;
        const bool withKept = other == move.kept;
        const bool shownWithKept = shown->PicIndex1 == move.kept || shown->PicIndex2 == move.kept;
        if (withKept != shownWithKept)
            return withKept;
        return pair.Similarity > shown->Similarity;
    };
    for (int p = 0; p < catalogue.PairCount(); ++p) {
        const TPicturePair& pair = catalogue.PairList[p];
        if (!PairCounts(pair, minimumSimilarity))
            continue;
        // Each pair is looked at from both ends, because both of its pictures may be moved and
        // then either move may show it.
        for (const auto& [side, other] :
             {std::pair{pair.PicIndex1, pair.PicIndex2}, {pair.PicIndex2, pair.PicIndex1}}) {
            if (moveOf[side] < 0)
                continue;
            PlannedMove& move = plan.moves[moveOf[side]];
            if (better(move, pair, other, move.pair < 0 ? nullptr : &catalogue.PairList[move.pair])) {
                move.pair = p;
                move.similarity = pair.Similarity;
            }
        }
    }
}

}  // namespace

bool InAnyFolder(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const std::string& folder) { return path.starts_with(folder); });
}

PictureFactsTable GatherFactsWithoutPixelSizes(const Catalogue& catalogue, const std::vector<std::string>& folderRows)
{
    PictureFactsTable table;
    table.facts.resize(static_cast<std::size_t>(catalogue.PictureCount()));
    table.pixelSizes.resize(table.facts.size());
    std::vector<bool> paired(table.facts.size());
    for (const TPicturePair& pair : catalogue.PairList) {
        for (const int picture : {pair.PicIndex1, pair.PicIndex2}) {
            // A picture in several pairs is listed once, where it is first met. ReadPixelSizes
            // relies on this: a duplicate could put two threads on the same table entry.
            if (paired[picture])
                continue;
            paired[picture] = true;
            table.paired.push_back(picture);
            const TPicInfo& info = catalogue.PicList[picture];
            const std::string path = catalogue.FullPath(info);
            table.facts[picture] = {
                picture, 0, info.Size, info.Identity.modifiedNanoseconds, FolderRowOf(path, folderRows), path.size()};
        }
    }
    return table;
}

void ReadPixelSizes(const Catalogue& catalogue, PictureFactsTable& table, PixelSizeReading& reading)
{
    // Reading the headers is mostly waiting on the file system: each thread
    // takes every n-th picture.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // With four threads, thread 1 takes entries 1, 5, 9 and so on. The threads write to different
    // elements of vectors that keep their size meanwhile, so no lock is needed.
    const auto read = [&](unsigned first) {
        for (std::size_t i = first; i < table.paired.size() && !reading.stop; i += threads) {
            const int picture = table.paired[i];
            // A file whose header gives no size gets the default one, and the reading goes on.
            table.pixelSizes[picture] = ReadPixelSize(catalogue.FullPath(picture)).value_or(PixelSize{});
            table.facts[picture].pixels = table.pixelSizes[picture].Pixels();
            ++reading.done;
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned first = 1; first < threads; ++first)
            helpers.emplace_back(read, first);
        // The calling thread takes the first share itself. The helpers are joined when the block
        // ends, so the flag below is set only after the last write.
        read(0);
    }
    table.pixelSizesRead = !reading.stop;
}

PictureFactsTable GatherPictureFacts(const Catalogue& catalogue, const std::vector<std::string>& folderRows)
{
    PictureFactsTable table = GatherFactsWithoutPixelSizes(catalogue, folderRows);
    PixelSizeReading reading;
    ReadPixelSizes(catalogue, table, reading);
    return table;
}

std::int64_t CleanupPlan::Bytes() const
{
    // The 64-bit start value makes the whole sum 64-bit.
    return std::accumulate(moves.begin(), moves.end(), std::int64_t(0),
                           [](std::int64_t sum, const PlannedMove& move) { return sum + move.size; });
}

CleanupPlan PlanCleanup(const Catalogue& catalogue, const PictureFactsTable& facts, const CleanupSettings& settings)
{
    CleanupPlan plan;
    plan.pairsLeftOut = PairsBelow(catalogue.PairList, settings.minimumSimilarity);
    for (const std::vector<int>& group :
         GroupPictures(catalogue.PairList, catalogue.PictureCount(), settings.minimumSimilarity)) {
        PlannedGroup planned = PlanGroup(catalogue, group, facts, settings);
        const int groupIndex = static_cast<int>(plan.groups.size());
        // The pair and its similarity stay at -1 and 0 until ChooseShownPairs fills them in. This
        // loop has to run before `planned` is moved into the plan, which empties it.
        for (const int picture : planned.moved)
            plan.moves.push_back({picture, planned.kept.front(), groupIndex, -1, 0, catalogue.PicList[picture].Size});
        plan.groups.push_back(std::move(planned));
    }
    ChooseShownPairs(catalogue, settings.minimumSimilarity, plan);
    return plan;
}

CleanupPlan WithoutUnticked(const CleanupPlan& plan, const std::vector<bool>& keep)
{
    CleanupPlan ticked = plan;
    ticked.moves.clear();
    for (std::size_t m = 0; m < plan.moves.size(); ++m) {
        // Moves past the end of `keep` stay: true, false over three moves leaves the first and the
        // third. The groups are copied whole, so the group index in each remaining move still
        // holds.
        if (m >= keep.size() || keep[m])
            ticked.moves.push_back(plan.moves[m]);
    }
    return ticked;
}

}  // namespace orvanel
