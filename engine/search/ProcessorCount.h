#pragma once
// How many processors this process may run on.

namespace orvanel {

// The processors of the process's affinity mask (so `taskset` narrows it), at least 1.
int UsableProcessorCount();

}  // namespace orvanel
