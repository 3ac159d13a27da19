#pragma once
// An observer that records the captions and can request a stop at its k-th yield.

#include "Catalogue.h"
#include "SearchObserver.h"

#include <string>
#include <vector>

namespace orvanel::test {

class FakeObserver : public SearchObserver {
public:
    explicit FakeObserver(Catalogue& catalogue, int stopAtYield = -1) : catalogue_(catalogue), stopAtYield_(stopAtYield)
    {
    }

    void FilesCountChanged(const std::string& caption) override { filesCounts.push_back(caption); }
    void DuplicatesFoundChanged(const std::string& caption) override { duplicatesFound.push_back(caption); }
    void Yield() override
    {
        if (++yields == stopAtYield_)
            catalogue_.SearchStopped = true;
    }

    std::vector<std::string> filesCounts;
    std::vector<std::string> duplicatesFound;
    int yields = 0;

private:
    Catalogue& catalogue_;
    int stopAtYield_;
};

}  // namespace orvanel::test
