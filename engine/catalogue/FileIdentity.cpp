/*
 * Turns a stat record into the numbers by which a file is recognised, or into nothing when stat
 * fails; a time of 2 s and 5 ns becomes the single count 2,000,000,005.
 */
#include "engine/catalogue/FileIdentity.h"

namespace orvanel {

namespace {

std::int64_t Nanoseconds(const struct timespec& time)
{
    return time.tv_sec * std::int64_t(1'000'000'000) + time.tv_nsec;
}

}  // namespace

FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), info.st_size,
            Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

}  // namespace orvanel
