// An exchange's trace as vaultcheck-cli -v writes it to standard error:
// each step on a line of its own behind the time since the run began, the
// bytes as a hex and printable dump, what their framing says, and a line
// of timings.
#ifndef VAULTCHECK_CLI_TRACE_RENDER_H
#define VAULTCHECK_CLI_TRACE_RENDER_H

#include <string>
#include <string_view>
#include <vector>

#include "command_type.h"
#include "exchange_trace.h"
#include "framing.h"

namespace vaultcheck::cli {

// bytes 16 to a line: the offset, the bytes in hex, then each byte as
// itself when printable ASCII, else '.':
// "0000: 00 06 30 30 4e 43 ...                          ..00NC". Offsets
// start at firstOffset, for a part of a reply that came in several.
std::vector<std::string> DumpLines(std::string_view bytes, std::size_t firstOffset = 0);

struct TraceFraming {
    CommandType type = CommandType::Trx48;
    framing::RacalLayout layout;
};

enum class Direction { Sent, Received };

// What the framing makes of one whole message: the length prefix and what
// it declares, the RACAL header, command or response and error code (with
// its offset, as the dump counts), and trailer.
std::vector<std::string> FramingNotes(std::string_view message, const TraceFraming& framing, Direction direction);

// Why the handshake failed and, for a certificate that failed
// verification, the verify error, its depth and the chain the peer
// presented: each certificate's subject, issuer, names and validity.
std::vector<std::string> TlsRefusalLines(const TlsProblem& problem);

// "timing: connect 0.412 ms, TLS -, first byte 1.020 ms, total 1.100 ms".
std::string TimingLine(const ExchangeTimings& timings);

// The whole trace, every line behind its time stamp ("[  0.000412] "),
// the framing notes after the request and after the last part of the
// reply, and the timing line last.
std::vector<std::string> RenderTrace(const ExchangeTrace& trace, const TraceFraming& framing);

} // namespace vaultcheck::cli

#endif
