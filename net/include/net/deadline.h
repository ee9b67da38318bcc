// When a wait must end, for every wait of the socket layer and of the
// programs over it. A limit of 0 ms has no deadline: the wait lasts as
// long as the system's does. Every wait of one call counts against the
// same deadline, so signals that interrupt it, or a peer that answers in
// small pieces, cannot stretch it.
#ifndef CRYPTOLINK_NET_DEADLINE_H
#define CRYPTOLINK_NET_DEADLINE_H

#include <chrono>
#include <functional>

namespace cryptolink::net {

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    // No deadline.
    constexpr Deadline() = default;

    // The limit from now; 0 (or less) has none.
    static Deadline after(std::chrono::milliseconds limit)
    {
        return limit.count() > 0 ? Deadline(Clock::now() + limit) : Deadline();
    }

    // At a given moment, for a wait that must end with something else.
    static Deadline at(Clock::time_point when) { return Deadline(when); }

    // The one of a and b that comes first.
    static Deadline earlier(const Deadline& a, const Deadline& b) { return a.before(b) ? a : b; }
    // Comes strictly before other; no deadline comes before none.
    bool before(const Deadline& other) const { return at_ < other.at_; }

    bool isNone() const { return at_ == Clock::time_point::max(); }
    bool passed() const { return !isNone() && Clock::now() >= at_; }

    // What is left, never below zero; for a deadline that is set.
    Clock::duration left() const
    {
        const Clock::duration rest = at_ - Clock::now();
        return rest > Clock::duration::zero() ? rest : Clock::duration::zero();
    }

private:
    explicit Deadline(Clock::time_point at) : at_(at) { }

    Clock::time_point at_ = Clock::time_point::max();
};

// A moment at which a wait is given up whatever its own deadline, that may
// come earlier while the wait goes on (a load run's end, which a signal
// brings forward). A wait under one looks at it again every kCutLookAgain,
// and so ends at it.
using Cut = std::function<Deadline()>;
inline constexpr std::chrono::milliseconds kCutLookAgain{50};

// The next piece of a wait to deadline under cut (the whole wait without
// one): passed once either has.
inline Deadline PieceOf(const Deadline& deadline, const Cut& cut)
{
    if (!cut) {
        return deadline;
    }
    const Deadline end = Deadline::earlier(deadline, cut());
    return end.passed() ? end : Deadline::earlier(end, Deadline::after(kCutLookAgain));
}

// Waits by wait(piece), piece after piece, until wait says the wait is
// over (true), or fails before its piece ends, or the deadline or the cut
// has passed (false).
template <typename Wait> bool WaitUnlessCut(const Deadline& deadline, const Cut& cut, Wait wait)
{
    for (;;) {
        const Deadline piece = PieceOf(deadline, cut);
        if (wait(piece)) {
            return true;
        }
        if (!cut || !piece.passed() || Deadline::earlier(deadline, cut()).passed()) {
            return false;
        }
    }
}

} // namespace cryptolink::net

#endif
