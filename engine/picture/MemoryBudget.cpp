/*
 * Counts the bytes held by concurrent loads in one total, guarded by a mutex. A reservation
 * acquires its starting amount, blocking if needed, grows through claims that never block, and
 * returns everything on destruction.
 */
#include "engine/picture/MemoryBudget.h"

namespace orvanel {

MemoryBudget::Reservation::Reservation(MemoryBudget& budget, std::size_t bytes) : budget_(budget), held_(bytes)
{
    budget_.Acquire(held_);
}

MemoryBudget::Reservation::~Reservation()
{
    budget_.Release(held_);
}

void MemoryBudget::Reservation::Claim(std::size_t bytes)
{
    claimed_ += bytes;
    if (claimed_ <= held_)
        return;
    // The exception carries the sum of all claims so far, not just the last, so the rerun reserves
    // enough to get past this point.
    if (!budget_.TryGrow(held_, claimed_))
        throw MustWait{claimed_};
    held_ = claimed_;
}

void MemoryBudget::Acquire(std::size_t bytes)
{
    std::unique_lock lock(mutex_);
    // An empty budget admits even a request above the limit, which would otherwise wait forever.
    released_.wait(lock, [&] { return used_ == 0 || used_ + bytes <= limit_; });
    used_ += bytes;
}

bool MemoryBudget::TryGrow(std::size_t held, std::size_t wanted)
{
    std::lock_guard lock(mutex_);
    // Alone, a load may grow past the limit: waiting could not free anything.
    if (used_ != held && used_ - held + wanted > limit_)
        return false;
    used_ += wanted - held;
    return true;
}

void MemoryBudget::Release(std::size_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
    }
    released_.notify_all();
}

std::size_t MemoryBudget::InUse()
{
    std::lock_guard lock(mutex_);
    return used_;
}

}  // namespace orvanel
