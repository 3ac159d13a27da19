// Matching benchmarks on the signatures of real pictures (a signature set made
// by make_signature_set; its path in ORVANEL_SIGNATURES, by default
// bench/data/crops-signatures.bin). Each run matches the first N pictures as
// the analysis pass does: every picture against all pictures before it.
//
//   Fast/N           the matcher of the program, one thread (as in the pass)
//   FastAllCores/N   the same answers, all pictures at once in blocks on every processor
//   FastInBlocks/N   the same answers, 10 pictures at a time on every processor, as
//                    the analysis pass matches the pictures analysed meanwhile
//   LinearScan/N     the plain linear scan of every earlier picture
//
// Counters: pairs found, and "compared" = earlier pictures that the linear scan
// has to look at (each picture back to its match, or all of them), with the
// time per compared picture. The CPU time of the benchmarks on every processor
// is that of all their threads.

#include "tests/support/LinearScanMatcher.h"
#include "engine/search/ProcessorCount.h"
#include "bench/SignatureSet.h"
#include "engine/kernels/KernelTable.h"
#include "engine/matching/SimilarityMatcher.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const std::vector<bench::AnalysedPicture>& Signatures()
{
    static const std::vector<bench::AnalysedPicture> pictures = [] {
        const char* path = std::getenv("ORVANEL_SIGNATURES");
        return bench::ReadSignatureSet(path ? path : BENCH_DATA_DIR "/crops-signatures.bin");
    }();
    return pictures;
}

struct Tally {
    long long pairs = 0;
    long long compared = 0;

    void Count(const std::optional<orvanel::Match>& match, int index)
    {
        pairs += match.has_value();
        compared += match ? index - match->earlierIndex : index;
    }
};

void Report(benchmark::State& state, const Tally& tally)
{
    state.counters["pairs"] = static_cast<double>(tally.pairs);
    state.counters["compared"] = static_cast<double>(tally.compared);
    state.counters["per_compared"] =
        benchmark::Counter(static_cast<double>(tally.compared),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Adds picture `i` and matches it against the pictures before it, as the pass
// matches a picture that comes alone.
std::optional<orvanel::Match> AddAndMatch(orvanel::SimilarityMatcher& matcher, int i, const bench::AnalysedPicture& p)
{
    matcher.Add(i, p.signature, p.height, p.width);
    return matcher.FindNearestOfAdded(i, i + 1, 1).front();
}

std::optional<orvanel::Match> AddAndMatch(orvanel::test::LinearScanMatcher& matcher, int i,
                                          const bench::AnalysedPicture& p)
{
    std::optional<orvanel::Match> match = matcher.FindNearest(p.signature, p.height, p.width);
    matcher.Add(i, p.signature, p.height, p.width);
    return match;
}

template <typename Matcher> void MatchInOrder(benchmark::State& state)
{
    const auto& pictures = Signatures();
    const int count = std::min(static_cast<int>(state.range(0)), static_cast<int>(pictures.size()));
    Tally tally;
    for (auto _ : state) {
        tally = Tally{};
        Matcher matcher;
        for (int i = 0; i < count; ++i)
            tally.Count(AddAndMatch(matcher, i, pictures[i]), i);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}

void FastAllCores(benchmark::State& state)
{
    const auto& pictures = Signatures();
    const int count = std::min(static_cast<int>(state.range(0)), static_cast<int>(pictures.size()));
    Tally tally;
    for (auto _ : state) {
        orvanel::SimilarityMatcher matcher;
        for (int i = 0; i < count; ++i)
            matcher.Add(i, pictures[i].signature, pictures[i].height, pictures[i].width);
        const std::vector<std::optional<orvanel::Match>> found =
            matcher.FindNearestOfAdded(0, count, orvanel::UsableProcessorCount());
        tally = Tally{};
        for (int i = 0; i < count; ++i)
            tally.Count(found[i], i);
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}

void FastInBlocks(benchmark::State& state)
{
    // About what the pass's blocks hold on 100,000 small pictures (5 to 16).
    constexpr int BlockSize = 10;
    const auto& pictures = Signatures();
    const int count = std::min(static_cast<int>(state.range(0)), static_cast<int>(pictures.size()));
    Tally tally;
    for (auto _ : state) {
        tally = Tally{};
        orvanel::SimilarityMatcher matcher;
        matcher.Reserve(count);
        for (int first = 0; first < count; first += BlockSize) {
            const int end = std::min(count, first + BlockSize);
            for (int i = first; i < end; ++i)
                matcher.Add(i, pictures[i].signature, pictures[i].height, pictures[i].width);
            const std::vector<std::optional<orvanel::Match>> found =
                matcher.FindNearestOfAdded(first, end, orvanel::UsableProcessorCount());
            for (int i = first; i < end; ++i)
                tally.Count(found[i - first], i);
        }
        benchmark::DoNotOptimize(tally);
    }
    Report(state, tally);
}

}  // namespace

BENCHMARK(MatchInOrder<orvanel::SimilarityMatcher>)
    ->Name("Fast")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(FastAllCores)
    ->Name("FastAllCores")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(FastInBlocks)
    ->Name("FastInBlocks")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(MatchInOrder<orvanel::test::LinearScanMatcher>)
    ->Name("LinearScan")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The kernels in the benchmark's context; ORVANEL_KERNELS forces others.
int main(int argc, char** argv)
{
    benchmark::AddCustomContext("kernels", std::string(orvanel::KernelSetName(orvanel::Kernels().set)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
