/*
 * Looks a picture up in the cache and otherwise analyses it and stores the outcome.
 */
#include "engine/search/AnalysisCache.h"

namespace orvanel {

AnalysisOutcome AnalyseThroughCache(const std::string& path, AnalysisCache* cache, MemoryBudget* memory,
                                    std::stop_token stop)
{
    // Taken before decoding: a file changed meanwhile is kept under its old identity, which the
    // next lookup refuses.
    const std::optional<FileIdentity> identity = cache ? IdentityOfPath(path) : std::nullopt;
    if (identity)
        if (const AnalysisOutcome* kept = cache->Find(path, *identity))
            return *kept;
    AnalysisOutcome outcome;
    try {
        outcome = AnalysePicture(path, memory, std::move(stop));
    } catch (const PictureUnavailable&) {
        return std::nullopt;
    }
    if (identity)
        cache->Keep(path, *identity, outcome);
    return outcome;
}

}  // namespace orvanel
