#pragma once
// The memory that picture loads on several threads may hold at once.
//
// A load claims its memory piece by piece (MemoryAllowance) as it learns the
// sizes from the file. A claim that the budget cannot grant at once ends the
// load early, having allocated nothing for that claim; the load then waits
// until the whole amount it needs is free and starts again. A load that needs
// more than the whole budget runs when it is the only one: large pictures wait
// for each other, none is skipped for lack of memory.
//
// Threading: any number of threads may call Run at once.

#include "engine/picture/DecodeLimits.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>

namespace orvanel {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // `load(MemoryAllowance&)` within the budget, run again from the start as
    // often as a claim of it must wait.
    template <class Load> auto Run(Load&& load)
    {
        std::size_t reserve = 0;
        for (;;) {
            Reservation reservation(*this, reserve);
            try {
                return load(static_cast<MemoryAllowance&>(reservation));
            } catch (const MustWait& wait) {
                reserve = wait.bytes;
            }
        }
    }

    // The bytes held by the loads running now.
    std::size_t InUse();

private:
    struct MustWait {
        std::size_t bytes;
    };

    // The memory one run of a load holds, given back when the run ends.
    class Reservation : public MemoryAllowance {
    public:
        Reservation(MemoryBudget& budget, std::size_t bytes);
        ~Reservation() override;
        void Claim(std::size_t bytes) override;

    private:
        MemoryBudget& budget_;
        std::size_t held_;
        std::size_t claimed_ = 0;
    };

    void Acquire(std::size_t bytes);
    bool TryGrow(std::size_t held, std::size_t wanted);
    void Release(std::size_t bytes);

    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::size_t used_ = 0;
};

}  // namespace orvanel
