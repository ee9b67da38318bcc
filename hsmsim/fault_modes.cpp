/*
 * Finds a fault's row by its enum value and reshapes a finished reply in place at the end of the
 * output buffer. The table checks run at compile time, so a row out of order or with mismatched
 * timing does not build.
 */
#include "fault_modes.h"

#include <algorithm>

namespace hsmsim {

namespace {

constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < kFaultModes.size(); ++i) {
        if (static_cast<std::size_t>(kFaultModes[i].fault) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInOrder(), "kFaultModes holds one row a fault, in the enum's order");

// A reply that goes at once is one that no fault holds back or replaces.
constexpr bool atOnceMeansGathered()
{
    return std::all_of(kFaultModes.begin(), kFaultModes.end(), [](const FaultMode& mode) {
        return mode.answersAtOnce == (mode.timing == ReplyTiming::Gathered);
    });
}
static_assert(atOnceMeansGathered(), "a fault answers at once exactly when its reply shares a write");

} // namespace

const FaultMode& FaultModeOf(Fault fault)
{
    return kFaultModes[static_cast<std::size_t>(fault)];
}

void ShapeReply(const FaultMode& mode, const FramingConfig& framing, Bytes& out, std::size_t from)
{
    switch (mode.shape) {
    case ReplyShape::AsAnswered:
        return;
    case ReplyShape::Dropped:
        // Replies already gathered ahead of this one stay.
        out.resize(from);
        return;
    case ReplyShape::FirstByteOnly:
        // Counted from the reply's start, not the buffer's: with 10 bytes ahead of a 50-byte
        // reply, from is 10 and out is cut to 11. An empty reply stays empty.
        out.resize(from + std::min<std::size_t>(out.size() - from, 1));
        return;
    case ReplyShape::GrownPastReplyArea:
        lengthenTail(framing, out, from, kLongReply);
        return;
    case ReplyShape::HeaderMoved:
        misechoHeader(framing, out, from);
        return;
    }
}

} // namespace hsmsim
