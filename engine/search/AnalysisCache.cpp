#include "AnalysisCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {

namespace {

bool CanBeRead(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::int64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                        static_cast<std::uint64_t>(info.st_ino)};
}

AnalysisOutcome AnalyseThroughCache(const std::string& path, AnalysisCache* cache, MemoryBudget* budget)
{
    if (!cache)
        return AnalysePicture(path, budget);
    const std::optional<FileIdentity> identity = IdentityOf(path);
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
