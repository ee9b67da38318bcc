#include "load_stop.h"

namespace vaultcheck {

void LoadStop::request()
{
    {
        std::lock_guard lock(mutex_);
        if (!at_) {
            at_ = Clock::now();
        }
        requested_.store(true, std::memory_order_release);
    }
    woken_.notify_all();
}

std::optional<LoadStop::Clock::time_point> LoadStop::at() const
{
    std::lock_guard lock(mutex_);
    return at_;
}

bool LoadStop::sleepUntil(Clock::time_point when)
{
    // A slot that has come (every slot of a closed loop) takes no lock, so
    // the workers do not contend for one on each request.
    if (requested()) {
        return false;
    }
    if (Clock::now() >= when) {
        return true;
    }
    if (when - Clock::now() > kSpin) {
        std::unique_lock lock(mutex_);
        if (woken_.wait_until(lock, when - kSpin, [&] { return at_.has_value(); })) {
            return false;
        }
    }
    while (Clock::now() < when) {
        if (requested()) {
            return false;
        }
    }
    return true;
}

} // namespace vaultcheck
