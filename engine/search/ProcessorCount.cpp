/*
 * Counts the processors in the affinity mask, or the hardware threads if that fails.
 */
#include "engine/search/ProcessorCount.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace orvanel {

int UsableProcessorCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // hardware_concurrency() may return 0.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace orvanel
