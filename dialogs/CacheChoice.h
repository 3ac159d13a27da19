#pragma once
// Whether the window keeps the analyses of its searches in a cache, and what
// the Settings dialog needs to show how large that cache is and to forget it.

#include <cstdint>
#include <functional>

namespace orvanel {

struct CacheChoice {
    bool Use = true;
    std::function<std::uintmax_t()> SizeOnDisk;  // the bytes the cache takes now; none when there is no cache
    std::function<void()> Forget;                // removes the cache
};

}  // namespace orvanel
