// Matching at library scale: the first COUNT pictures of a signature set are
// added to the matcher as they are read (the set itself is never held whole),
// then every picture is matched against all before it on every processor, as
// the search does, a block of queries at a time. Prints the time of both steps,
// the pairs, the comparisons a linear scan would need, the kernels used and the
// peak memory. ORVANEL_KERNELS forces other kernels than the widest the
// processor runs, to measure them side by side.
//
//   match_at_scale FILE [COUNT]

#include "engine/search/ProcessorCount.h"
#include "bench/SignatureSet.h"
#include "engine/kernels/KernelTable.h"
#include "engine/matching/SimilarityMatcher.h"

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: match_at_scale FILE [COUNT]\n");
        return 2;
    }
    const std::size_t limit = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : SIZE_MAX;
    using Clock = std::chrono::steady_clock;
    try {
        orvanel::SimilarityMatcher matcher;
        if (limit != SIZE_MAX)
            matcher.Reserve(static_cast<int>(limit));
        const Clock::time_point start = Clock::now();
        int count = 0;
        bench::ForEachInSignatureSet(argv[1], limit, [&](const bench::AnalysedPicture& p) {
            matcher.Add(count++, p.signature, p.height, p.width);
        });
        const Clock::time_point added = Clock::now();
        const double processorBefore = ProcessorSeconds();
        const int threads = orvanel::UsableProcessorCount();
        const std::vector<std::optional<orvanel::Match>> found = matcher.FindNearestOfAdded(0, count, threads);
        const Clock::time_point matched = Clock::now();
        const double matchProcessorSeconds = ProcessorSeconds() - processorBefore;

        long long pairs = 0, compared = 0;
        for (int i = 0; i < count; ++i) {
            pairs += found[i].has_value();
            compared += found[i] ? i - found[i]->earlierIndex : i;
        }
        const double addSeconds = std::chrono::duration<double>(added - start).count();
        const double matchSeconds = std::chrono::duration<double>(matched - added).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("pictures %d, threads %d, kernels %s\n", count, threads,
                    std::string(orvanel::KernelSetName(orvanel::Kernels().set)).c_str());
        std::printf("read and added: %.2f s\n", addSeconds);
        std::printf("matched: %.2f s (%.3f ns per compared picture), processor time %.2f s (%.3f ns per compared "
                    "picture)\n",
                    matchSeconds, matchSeconds * 1e9 / static_cast<double>(compared), matchProcessorSeconds,
                    matchProcessorSeconds * 1e9 / static_cast<double>(compared));
        std::printf("pairs %lld, compared %lld\n", pairs, compared);
        std::printf("peak resident memory %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "match_at_scale: %s\n", error.what());
        return 1;
    }
    return 0;
}
