// What the stand-in HSM understands and answers, apart from any socket, so
// it can be tested and fuzzed on plain byte streams.
#ifndef HSMSIM_PROTOCOL_H
#define HSMSIM_PROTOCOL_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_type.h"
#include "framing.h"

namespace hsmsim {

using Bytes = std::vector<unsigned char>;
using vaultcheck::CommandType;

class ReplayBook;

// The firmware number NC reports, whoever answers it.
inline constexpr std::string_view kFirmwareNumber = "0007-0001";

// Answers RACAL host commands: given a request's body (its two-character
// command code and its fields, no header or trailer), appends the reply's
// body after the response code: the two-digit error code, then the fields.
// Called from every serving thread at once.
class HostCommandAnswerer {
public:
    virtual ~HostCommandAnswerer() = default;
    virtual void answerBody(std::string_view body, std::string& out) const = 0;
};

struct FramingConfig {
    CommandType framing = CommandType::Trx48;
    int headerLength = 0;  // RACAL only
    int trailerLength = 0; // RACAL only
    // RACAL only: every reply carries this error code and no data after
    // it; empty answers normally.
    std::string errorCode;
    // Set: requests are answered from these recordings (replay.h), and
    // RACAL ones it has none for with the error code replayMiss.
    std::shared_ptr<const ReplayBook> replay;
    std::string replayMiss;
    // RACAL: set, it answers each request's command; none, NC answers a
    // fixed check value and every other request is echoed with 00.
    std::shared_ptr<const HostCommandAnswerer> commands;
};

// Largest request frame taken, prefix included; a longer one cannot be a
// request a client of ours sends and is treated as garbage.
inline constexpr std::size_t kMaxRequest = 4096;
// The most a client's reply area holds, prefix included (cryptolink's
// reply area): a recorded reply longer than that is none a client read.
inline constexpr std::size_t kReplyArea = 4096;
// Unread input held for one connection at most: sixteen whole frames.
inline constexpr std::size_t kMaxBuffered = 16 * kMaxRequest;

// Cuts a byte stream into request frames. TRX48 has no length, so whatever
// one read brought is one request; RACAL and CPCC frames carry a 2-byte
// length prefix, so several may come on one connection, or one in pieces.
class RequestAssembler {
public:
    explicit RequestAssembler(const FramingConfig& config) : reader_(config.framing, kMaxRequest) { }

    enum class Status { Request, NeedMore, Malformed };

    // Appends what one read brought; false (and nothing kept) when that
    // would hold more than kMaxBuffered unread bytes.
    bool feed(const unsigned char* data, std::size_t size);
    // Takes the next whole request frame; Malformed means the stream cannot
    // be trusted any more and the connection should end.
    Status next(Bytes& request);
    // Bytes held that do not yet make a whole request.
    std::size_t pending() const { return reader_.held(); }

private:
    vaultcheck::framing::FrameReader reader_;
};

// Appends the answer to one whole request frame to out, so the replies to
// several requests can be gathered into one buffer that is kept and reused.
void answerInto(const FramingConfig& config, std::span<const unsigned char> request, Bytes& out);

// The answer to one whole request frame.
Bytes answer(const FramingConfig& config, const Bytes& request);

// Grows the reply that starts at out[from] (and runs to the end) to size
// bytes, its length prefix (if any) kept true.
void lengthenTail(const FramingConfig& config, Bytes& out, std::size_t from, std::size_t size);

// RACAL: makes the header of the reply that starts at out[from] differ from
// the request's, each byte moved on by one; other framings are left be.
void misechoHeader(const FramingConfig& config, Bytes& out, std::size_t from);

// reply grown to size bytes, its length prefix (if any) kept true.
Bytes lengthened(const FramingConfig& config, Bytes reply, std::size_t size);

} // namespace hsmsim

#endif
