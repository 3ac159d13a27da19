// How long a search takes to end after a stop request while every processor
// is analysing pictures: the search runs on a thread of its own, as in the
// window; after the given time the stop flag is set, as the Stop button does,
// and the time until RunSearch returns is printed. Repeated a few times.
//
//   stop_latency FOLDER [MILLISECONDS_BEFORE_STOP] [REPEATS]

#include "engine/search/SearchDriver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Stops the search when the main thread sets `stop`, as the Stop button does.
class StopFlag : public orvanel::SearchObserver {
public:
    bool IsCanceled() override { return stop; }
    std::atomic<bool> stop{false};
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: stop_latency FOLDER [MILLISECONDS_BEFORE_STOP] [REPEATS]\n");
        return 2;
    }
    std::string row = std::filesystem::absolute(argv[1]).lexically_normal().string();
    if (!row.ends_with('/'))
        row += '/';
    const int beforeStop = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 5;
    using Clock = std::chrono::steady_clock;
    long long worst = 0;
    for (int r = 0; r < repeats; ++r) {
        orvanel::SearchRequest request;
        request.Rows = {row};
        StopFlag observer;
        orvanel::SearchResult result;
        Clock::time_point returned;
        std::jthread search([&request, &observer, &result, &returned] {
            result = orvanel::RunSearch(request, observer);
            returned = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(beforeStop));
        const Clock::time_point stopped = Clock::now();
        observer.stop = true;
        search.join();
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(returned - stopped).count();
        worst = std::max(worst, ms);
        std::printf("stop request to end of search: %lld ms (%d pictures reached)\n", ms, result.PicturesReached);
    }
    std::printf("worst: %lld ms\n", worst);
    return 0;
}
