// One run of the Test button: frame the operator's request, make one
// exchange with the HSM through cryptolink, and judge the reply. No GUI and
// no operator's words here: the front ends render the typed result, so the
// command line and the tests drive exactly what the dialog does.
#ifndef VAULTCHECK_EXCHANGE_H
#define VAULTCHECK_EXCHANGE_H

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "command_type.h"
#include "cryptolink.h"
#include "destination.h"
#include "exchange_fields.h"
#include "exchange_trace.h"
#include "net/deadline.h"
#include "outcome.h"
#include "reply_judge.h"
#include "tls_failure.h"

namespace vaultcheck {

class TlsClient;

// Room for the longest frame the fields allow: prefix, a 2800-character
// RACAL body, and the largest header and trailer.
inline constexpr std::size_t kFrameArea = 2 + kRequestMaxChars + kLengthFieldMax + kLengthFieldMax;

// Bytes the program does not fill (RACAL header and trailer unless given)
// stay 0x00, so nothing left over from earlier work goes on the wire.
struct RequestFrame {
    std::array<unsigned char, kFrameArea> bytes{};
    std::int32_t length = 0;
};

std::string BuildDottedAddress(const std::array<std::uint8_t, 4>& octets);

// Frames request (8-bit text) for the command type, with header length h and
// trailer length t for RACAL. Hex requests may hold blanks, tabs and line
// breaks between digits. Returns a refusal if the request cannot be
// framed; then nothing is to be sent.
using fieldrules::Refusal;

// What a RACAL request's header and trailer carry: exactly h and t bytes,
// or empty for NUL bytes, as the dialog sends them.
struct RacalFill {
    std::string_view header;
    std::string_view trailer;
};

std::optional<Refusal> BuildRequestFrame(CommandType type, std::string_view request, std::int32_t h, std::int32_t t,
                                         RequestFrame& frame, RacalFill fill = {});

struct ReplyText {
    // False when the reply is shorter than its framing; text is then the
    // whole raw reply in hex.
    bool complete = true;
    std::string text;
    // The least reply length the framing needs.
    std::int32_t needed = 0;
    // RACAL: bytes of the body from its first zero byte on, which the text
    // leaves out as the dialog shows it.
    std::size_t hidden = 0;
};

// The reply text of the n bytes at reply: hex for TRX48 and CPCC (without
// the CPCC prefix), the RACAL body up to its first zero byte.
ReplyText BuildReplyText(CommandType type, const unsigned char* reply, std::int32_t n, std::int32_t h, std::int32_t t);

// How long an exchange may wait: the connect limit bounds the connection
// (over TLS also the handshake) and the send, the reply limit the reply.
// 0: as long as the system waits.
struct ExchangeLimits {
    std::chrono::milliseconds connect{CRYPTOLINK_DEFAULT_CONNECT_MS};
    std::chrono::milliseconds reply{CRYPTOLINK_DEFAULT_REPLY_MS};
};

struct ExchangeInputs {
    std::array<std::uint8_t, 4> octets{};
    std::int32_t port = 0;
    CommandType type = CommandType::Trx48;
    std::int32_t headerLength = 0;
    std::int32_t trailerLength = 0;
    // RACAL: the header and trailer bytes (headerLength and trailerLength
    // of them); empty: NUL bytes.
    std::string headerText;
    std::string trailerText;
    // RACAL: each request's header numbers it (header_sequence.h) and its
    // reply must echo it; a single exchange sends headerNumber.
    bool headerSequence = false;
    std::uint64_t headerNumber = 1;
    std::string request;
    ExchangeLimits limits;
    // Set: the exchange goes over TLS with these settings, else plain TCP
    // through cryptolink.
    std::shared_ptr<const TlsClient> tls;
    // Set: the target is this (a name or an IPv4 or IPv6 address, resolved
    // once), reached through the core's transports; octets and port are
    // then not used.
    std::shared_ptr<const Destination> destination;
    // Set (with a destination or TLS): when a connect in flight is given
    // up, however long the connect limit, as a load run's end gives up a
    // reply in flight.
    cryptolink::net::Cut abandonAt;
};

// The step an exchange that failed stopped at (ConnectFailed,
// NoLocalSocket, ExchangeFailed).
enum class FailedStep { None, Connect, Send, Read, ClosedWithoutReply };

struct ExchangeResult {
    Outcome outcome = Outcome::Reply;
    std::string replyText;
    std::int32_t replyBytes = 0;
    // The reply as it came off the connection, for outcomes that carry one.
    std::string raw;
    FailedStep step = FailedStep::None;
    // Set when TLS refused the connection: its cause.
    std::optional<TlsProblem> tls;
    // Refused: the prompt of the check that refused the request.
    std::string refusal;
    // RACAL: bytes of the reply body left out of replyText (ReplyText::hidden).
    std::size_t hiddenBytes = 0;
    // HeaderNotEchoed: the header sent and the one the reply carried.
    std::string sentHeader;
    std::string replyHeader;
    // How the framing counted the reply, for outcomes that carry one: more
    // arrived than declared is a reply with extra bytes.
    ReplyVerdict verdict;

    // What a trace found, for an exchange given one.
    struct Traced {
        // The address reached (or tried), as the connection named it.
        std::string address;
        ExchangeTimings timings;
        // Over TLS, once the handshake completed.
        std::optional<TlsSessionFacts> session;
    };
    std::optional<Traced> traced;
    // For a destination: what it is called (host:port), the address
    // connected to (or last tried), and the system's cause of a failed
    // connect, send or read, with the limit that ran out for TimedOut.
    std::string target;
    std::string peer;
    cryptolink::net::Failure failure;
    std::chrono::milliseconds waited{};
    // The exchange went (or was to go) over TLS: its messages then say
    // nothing of a TLS port that plain TCP might have met.
    bool overTls = false;
};

// trace, when given, records the exchange's steps and bytes, and the
// result then carries what it found.
ExchangeResult RunTestExchange(const ExchangeInputs& inputs, ExchangeTrace* trace = nullptr);

// One exchange made ready to be made again and again, as the load mode
// makes it: the request framed and the address written once, so each
// exchange only connects, sends, reads and judges.
class PreparedExchange {
public:
    // Refused when the request cannot be framed; then nothing is to be sent.
    static std::variant<PreparedExchange, Refusal> Prepare(const ExchangeInputs& inputs);

    // The same exchange as RunTestExchange with these inputs makes.
    ExchangeResult run(ExchangeTrace* trace = nullptr) const;
    // The same with this RACAL header instead (the header length of bytes),
    // whose echo the reply must carry.
    ExchangeResult run(std::string_view header) const;

    const ExchangeInputs& inputs() const { return inputs_; }
    const RequestFrame& frame() const { return frame_; }
    // The address as cryptolink takes it.
    const std::string& address() const { return address_; }

private:
    explicit PreparedExchange(const ExchangeInputs& inputs) : inputs_(inputs) { }
    ExchangeResult exchange(ExchangeTrace* trace) const;
    ExchangeResult runFrame(const RequestFrame& frame, std::string_view echoed, ExchangeTrace* trace) const;

    ExchangeInputs inputs_;
    RequestFrame frame_;
    std::string address_;
};

} // namespace vaultcheck

#endif
