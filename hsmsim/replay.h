// Recorded exchanges played back: a suite run with --record left, for each
// step, the request it sent and the reply it got; the stand-in answers the
// same request with the same reply, so a suite can be rerun without the
// HSM it was recorded against.
#ifndef HSMSIM_REPLAY_H
#define HSMSIM_REPLAY_H

#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "protocol.h"

namespace hsmsim {

// The request and reply bytes a recording's steps may reach together,
// each alias counted again: what --record writes (at most a suite's 1 MiB
// of hex digits, two to a byte) stays under it, and a file of aliases
// cannot make the book outgrow it.
inline constexpr std::size_t kMostBookBytes = 1024 * 1024;

class ReplayBook {
public:
    // Reads a recorded suite (YAML): target.type, and for RACAL
    // target.header and target.trailer when given, and each step's
    // recorded.request_hex and recorded.reply_hex. A file that cannot be
    // read or does not hold that, a request or reply frame larger than a
    // client sends or reads (kMaxRequest, kReplyArea), steps that reach
    // past kMostBookBytes, or no step recorded at all: a message naming
    // the file, line and column.
    // Built only where yaml-cpp is found (HSMSIM_REPLAY).
    static std::variant<ReplayBook, std::string> Load(const std::string& path);

    CommandType framing() const { return framing_; }
    std::optional<int> header() const { return header_; }
    std::optional<int> trailer() const { return trailer_; }
    std::size_t size() const { return replies_.size(); }

    // The recorded reply to a request body (RACAL: without header and
    // trailer; CPCC: without its prefix; TRX48: as it came): for RACAL
    // after the length prefix, header included; none when nothing was
    // recorded for it.
    const std::string* replyTo(std::string_view body) const;

private:
    CommandType framing_ = CommandType::Racal;
    std::optional<int> header_;
    std::optional<int> trailer_;
    // The first recording of a request is the one played.
    std::map<std::string, std::string, std::less<>> replies_;
};

// The body a recording is matched on, cut from a whole request frame;
// none when a RACAL frame is shorter than its header and trailer.
std::optional<std::string_view> ReplayKeyOf(const FramingConfig& config, std::span<const unsigned char> request);

// Appends the reply to request as the book has it, the request's header
// written over the recorded one, its prefix true; false (nothing
// appended) when the book holds none.
bool answerFromBook(const FramingConfig& config, const ReplayBook& book, std::span<const unsigned char> request,
                    Bytes& out);

// The answer to a request the book has no recording for: RACAL, a reply
// with the error code config.replayMiss; the others as without a book.
void answerMiss(const FramingConfig& config, std::span<const unsigned char> request, Bytes& out);

} // namespace hsmsim

#endif
