#pragma once
// The table of kernels: for each set of instructions a processor may have, the
// Haar transform and the bound kernels built for it. The program chooses one
// set once, as it starts: the widest the processor runs, or the one the
// environment variable ORVANEL_KERNELS names (scalar, popcnt, avx2, avx512 or
// neon), for tests and benchmarks. A named set that this build lacks or the
// processor cannot run is refused: the program says so on the standard error
// and exits with status 2 before doing anything, rather than run other
// kernels than were asked for.
//
// Every set gives the same signatures and the same bounds, to the bit.
//
// Threading: the choice is made before main; afterwards everything here only
// reads.

#include "engine/kernels/BoundKernels.h"
#include "engine/kernels/HaarKernels.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// From the plainest to the widest of each processor family.
enum class KernelSet {
    Scalar,  // plain C++: any processor
    Popcnt,  // x86-64 with POPCNT
    Avx2,    // x86-64 with AVX2, FMA and POPCNT
    Avx512,  // x86-64 with AVX-512 F, BW, VL, VPOPCNTDQ and VNNI, AVX2 and FMA
    Neon,    // arm64 with Advanced SIMD
};

struct KernelTable {
    KernelSet set = KernelSet::Scalar;
    void (*haarDecompose2D)(HaarMatrix& matrix) = nullptr;
    BoundKernels bound{};
};

std::string_view KernelSetName(KernelSet set);  // as ORVANEL_KERNELS names it

// The kernels of `set` where this build has them and this processor runs them.
std::optional<KernelTable> KernelTableFor(KernelSet set);

// Every set this build has and this processor runs, plainest first.
std::vector<KernelSet> RunnableKernelSets();

// The choice for a value of ORVANEL_KERNELS (null when it is not set): the
// table, or why the named set is refused.
struct KernelChoice {
    std::optional<KernelTable> table;
    std::string refusal;
};
KernelChoice ChooseKernels(const char* requested);

// The kernels the program runs with.
const KernelTable& Kernels();

}  // namespace orvanel
