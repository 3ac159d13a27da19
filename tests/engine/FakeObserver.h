#pragma once
// An observer that records the counts and can request a stop at its k-th stop
// check (and keeps it requested).

#include "engine/catalogue/SearchObserver.h"

#include <utility>
#include <vector>

namespace orvanel::test {

class FakeObserver : public SearchObserver {
public:
    explicit FakeObserver(int stopAtCheck = -1) : stopAtCheck_(stopAtCheck) {}

    void PicturesCounted(int reached, int total) override { pictureCounts.emplace_back(reached, total); }
    void PairsFound(int count) override { pairCounts.push_back(count); }
    bool IsCanceled() override
    {
        if (++checks == stopAtCheck_)
            stopped_ = true;
        return stopped_;
    }

    std::vector<std::pair<int, int>> pictureCounts;  // (reached, total)
    std::vector<int> pairCounts;
    int checks = 0;

private:
    int stopAtCheck_;
    bool stopped_ = false;
};

}  // namespace orvanel::test
