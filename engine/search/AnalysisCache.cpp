#include "engine/search/AnalysisCache.h"

#include <fcntl.h>
#include <unistd.h>

namespace orvanel {

namespace {

// Never waits: a file turned into a fifo since the scan opens at once.
bool CanBeRead(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

}  // namespace

AnalysisOutcome AnalyseThroughCache(const std::string& path, AnalysisCache* cache, MemoryBudget* budget)
{
    if (!cache)
        return AnalysePicture(path, budget);
    const std::optional<FileIdentity> identity = IdentityOfPath(path);
    if (!identity)
        return AnalysePicture(path, budget);
    if (const AnalysisOutcome* kept = cache->Find(path, *identity))
        return *kept;
    AnalysisOutcome outcome = AnalysePicture(path, budget);
    if (outcome || CanBeRead(path))
        cache->Keep(path, *identity, outcome);
    return outcome;
}

}  // namespace orvanel
