// A request as it goes on the wire: the operator's text framed for its
// command type (RACAL and CPCC behind their length prefix, RACAL between
// its header and trailer), refused with the field checks' prompts when it
// cannot be. The command line checks its header and trailer options by
// the same rule before any exchange.
#ifndef VAULTCHECK_REQUEST_FRAME_H
#define VAULTCHECK_REQUEST_FRAME_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "command_type.h"
#include "exchange_fields.h"
#include "field_rules.h"

namespace vaultcheck {

// Room for the longest frame the fields allow: prefix, a 2800-character
// RACAL body, and the largest header and trailer.
inline constexpr std::size_t kFrameArea = 2 + kRequestMaxChars + kLengthFieldMax + kLengthFieldMax;

// Bytes the program does not fill (RACAL header and trailer unless given)
// stay 0x00, so nothing left over from earlier work goes on the wire.
struct RequestFrame {
    std::array<unsigned char, kFrameArea> bytes{};
    std::int32_t length = 0;
};

using fieldrules::Refusal;

// What a RACAL request's header and trailer carry: exactly h and t bytes,
// or empty for NUL bytes, as the dialog sends them.
struct RacalFill {
    std::string_view header;
    std::string_view trailer;
};

enum class FillPart { Header, Trailer };

// A header or trailer given as text fills its length exactly; the refusal
// says which part, how long it is and how much was given.
std::optional<Refusal> CheckFillText(FillPart part, std::string_view text, std::int32_t length);

// Frames request (8-bit text) for the command type, with header length h and
// trailer length t for RACAL. Hex requests may hold blanks, tabs and line
// breaks between digits. Returns a refusal if the request cannot be
// framed; then nothing is to be sent.
std::optional<Refusal> BuildRequestFrame(CommandType type, std::string_view request, std::int32_t h, std::int32_t t,
                                         RequestFrame& frame, RacalFill fill = {});

} // namespace vaultcheck

#endif
