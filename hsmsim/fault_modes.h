// The ways the stand-in misbehaves on every request, for tests: one row a
// fault, giving its name on the command line, its help, and how it shapes
// and times each reply. The option parser and the sessions read the rows;
// neither switches over the faults themselves.
#ifndef HSMSIM_FAULT_MODES_H
#define HSMSIM_FAULT_MODES_H

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hsmsim_texts.h"
#include "protocol.h"

namespace hsmsim {

enum class Fault : std::uint8_t { None, Silent, Close, Reset, Split, Short, Long, Delay, WrongHeader };

// What becomes of a reply's bytes before they are written.
enum class ReplyShape : std::uint8_t {
    AsAnswered,
    Dropped,            // nothing written, the request taken all the same
    FirstByteOnly,      // less than any framing needs
    GrownPastReplyArea, // to kLongReply bytes, its length prefix kept true
    HeaderMoved,        // RACAL: each header byte moved on by one; other framings left be
};

// When the reply goes, if it goes at all.
enum class ReplyTiming : std::uint8_t {
    Gathered,    // at once, in one write with the replies around it
    CloseFirst,  // never: the connection is closed instead
    ResetFirst,  // never: the connection is reset instead
    InTwoPieces, // its own write, the second half kSplitPause after the first
    AfterDelay,  // its own write, the server's delay after the request
};

struct FaultMode {
    Fault fault;
    std::string_view name; // as --fault takes it
    vaultcheck::Bilingual help;
    // Answered as soon as it is read, with bytes (or none) that can share
    // a write with the replies around them.
    bool answersAtOnce;
    ReplyShape shape;
    ReplyTiming timing;
};

inline constexpr std::size_t kLongReply = 6000;
inline constexpr std::chrono::milliseconds kSplitPause{200};

// clang-format off
inline constexpr std::array<FaultMode, 9> kFaultModes{{
    {Fault::None,        "none",         texts::kFaultNone,        true,  ReplyShape::AsAnswered,         ReplyTiming::Gathered},
    {Fault::Silent,      "silent",       texts::kFaultSilent,      true,  ReplyShape::Dropped,            ReplyTiming::Gathered},
    {Fault::Close,       "close",        texts::kFaultClose,       false, ReplyShape::Dropped,            ReplyTiming::CloseFirst},
    {Fault::Reset,       "reset",        texts::kFaultReset,       false, ReplyShape::Dropped,            ReplyTiming::ResetFirst},
    {Fault::Split,       "split",        texts::kFaultSplit,       false, ReplyShape::AsAnswered,         ReplyTiming::InTwoPieces},
    {Fault::Short,       "short",        texts::kFaultShort,       true,  ReplyShape::FirstByteOnly,      ReplyTiming::Gathered},
    {Fault::Long,        "long",         texts::kFaultLong,        true,  ReplyShape::GrownPastReplyArea, ReplyTiming::Gathered},
    {Fault::Delay,       "delay",        texts::kFaultDelay,       false, ReplyShape::AsAnswered,         ReplyTiming::AfterDelay},
    {Fault::WrongHeader, "wrong-header", texts::kFaultWrongHeader, true,  ReplyShape::HeaderMoved,        ReplyTiming::Gathered},
}};
// clang-format on

// The row of fault.
const FaultMode& FaultModeOf(Fault fault);

// A connection whose requests are taken at once and never answered has
// nothing to do however much it sends: it ages toward the idle limit.
constexpr bool NeverAnswers(const FaultMode& mode)
{
    return mode.answersAtOnce && mode.shape == ReplyShape::Dropped;
}

// Shapes the reply that starts at out[from] (and runs to the end) as mode
// says; a dropped one is removed.
void ShapeReply(const FaultMode& mode, const FramingConfig& framing, Bytes& out, std::size_t from);

} // namespace hsmsim

#endif
