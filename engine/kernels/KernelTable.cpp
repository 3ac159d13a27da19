/*
 * Picks one table of kernels for the whole run and hands it out by reference. A set is runnable
 * when two independent tests agree: the build contains it and the processor has its instructions.
 * The choice reads ORVANEL_KERNELS, goes through those tests and yields either a table or a
 * refusal text. A static initializer forces that choice before main, and later calls return the
 * same stored table.
 */
#include "engine/kernels/KernelTable.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace orvanel {

namespace {

// The order matters: the default choice takes the last runnable set, so wider sets must follow
// plainer ones. A set not listed here can be neither chosen by default nor named.
constexpr std::array AllSets = {KernelSet::Scalar, KernelSet::Popcnt, KernelSet::Avx2, KernelSet::Avx512,
                                KernelSet::Neon};

// The set's kernels in this build, whether or not the processor runs them.
std::optional<KernelTable> BuiltKernels(KernelSet set)
{
    switch (set) {
    case KernelSet::Scalar:
        return KernelTable{set, HaarDecompose2DScalar, ScalarBoundKernels()};
#if defined(__x86_64__)
    case KernelSet::Popcnt:
        return KernelTable{set, HaarDecompose2DScalar, PopcntBoundKernels()};
    case KernelSet::Avx2:
        return KernelTable{set, HaarDecompose2DAvx2, Avx2BoundKernels()};
    case KernelSet::Avx512:
        return KernelTable{set, HaarDecompose2DAvx512, Avx512BoundKernels()};
#endif
#if defined(__aarch64__)
    case KernelSet::Neon:
        return KernelTable{set, HaarDecompose2DNeon, NeonBoundKernels()};
#endif
    // Sets of another processor family end here, for example Neon in an x86-64 build.
    default:
        return std::nullopt;
    }
}

// Tells only what the processor can do; whether the kernels were compiled in is for BuiltKernels
// to say.
bool ProcessorRuns(KernelSet set)
{
#if defined(__x86_64__)
    // This runs during static initialization, so the processor data is set up explicitly before it
    // is queried.
    __builtin_cpu_init();
    const bool popcnt = __builtin_cpu_supports("popcnt");
    const bool avx2 = popcnt && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    switch (set) {
    case KernelSet::Popcnt:
        return popcnt;
    case KernelSet::Avx2:
        return avx2;
    case KernelSet::Avx512:
        return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vpopcntdq") &&
            __builtin_cpu_supports("avx512vnni");
    // Scalar leaves the switch here and is accepted by the last line; Neon leaves it too and is
    // rejected there.
    default:
        break;
    }
#endif
#if defined(__aarch64__)
    // Advanced SIMD is part of every arm64 processor.
    if (set == KernelSet::Neon)
        return true;
#endif
    return set == KernelSet::Scalar;
}

std::string RunnableNames()
{
    std::string names;
    for (KernelSet set : RunnableKernelSets())
        names += (names.empty() ? "" : ", ") + std::string(KernelSetName(set));
    return names;
}

const KernelTable& ChosenAtStart()
{
    // A local static is filled on the first call, so an initializer in another source file that
    // asks for the kernels early still gets a finished table.
    static const KernelTable chosen = [] {
        const KernelChoice choice = ChooseKernels(std::getenv("ORVANEL_KERNELS"));
        if (!choice.table) {
            std::fprintf(stderr, "%s\n", choice.refusal.c_str());
            std::exit(2);
        }
        return *choice.table;
    }();
    return chosen;
}

// Made before main, on the one thread there is, so that a refusal comes first.
[[maybe_unused]] const KernelTable& chosenBeforeMain = ChosenAtStart();

}  // namespace

std::string_view KernelSetName(KernelSet set)
{
    switch (set) {
    case KernelSet::Scalar:
        return "scalar";
    case KernelSet::Popcnt:
        return "popcnt";
    case KernelSet::Avx2:
        return "avx2";
    case KernelSet::Avx512:
        return "avx512";
    case KernelSet::Neon:
        return "neon";
    }
    return "unknown";
}

std::optional<KernelTable> KernelTableFor(KernelSet set)
{
    return ProcessorRuns(set) ? BuiltKernels(set) : std::nullopt;
}

std::vector<KernelSet> RunnableKernelSets()
{
    std::vector<KernelSet> sets;
    for (KernelSet set : AllSets)
        if (KernelTableFor(set))
            sets.push_back(set);
    return sets;
}

// An unset and an empty variable both mean the default. Names are compared exactly, so "AVX2" is
// an unknown name, not the avx2 set.
KernelChoice ChooseKernels(const char* requested)
{
    // The list is never empty, since Scalar is in each build and runs on any processor, so back()
    // is valid.
    if (!requested || !*requested)
        return {KernelTableFor(RunnableKernelSets().back()), {}};
    const std::string_view name = requested;
    for (KernelSet set : AllSets) {
        if (KernelSetName(set) != name)
            continue;
        if (std::optional<KernelTable> table = KernelTableFor(set))
            return {table, {}};
        // Reached only when one of the two tests failed, so finding the set in the build leaves
        // the processor as the reason.
        const char* why = BuiltKernels(set) ? "this processor cannot run them" : "this build does not have them";
        return {std::nullopt,
                "ORVANEL_KERNELS=" + std::string(name) + ": refused, " + why +
                    " (kernels this processor runs: " + RunnableNames() + ")"};
    }
    return {std::nullopt,
            "ORVANEL_KERNELS=" + std::string(name) +
                ": no such kernels (the names are scalar, popcnt, avx2, avx512 and neon; this processor "
                "runs " +
                RunnableNames() + ")"};
}

const KernelTable& Kernels()
{
    return ChosenAtStart();
}

}  // namespace orvanel
