// How requests and replies sit on the wire, once for the exchange core and
// the stand-in HSM: the 2-byte big-endian length prefix of RACAL and CPCC,
// the RACAL message's header, body and trailer, the response-code rule,
// and a reader that cuts a byte stream into frames.
#ifndef VAULTCHECK_FRAMING_H
#define VAULTCHECK_FRAMING_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_type.h"

namespace vaultcheck::framing {

inline constexpr std::size_t kPrefixBytes = kLengthPrefixBytes;
// The most a prefix can declare.
inline constexpr std::size_t kLargestBody = 0xFFFF;

// value must be at most kLargestBody.
void WritePrefix(unsigned char* at, std::size_t value);
std::size_t ReadPrefix(const unsigned char* at);

// A RACAL message after its prefix: header, body, trailer.
struct RacalLayout {
    std::size_t header = 0;
    std::size_t trailer = 0;
};

// The bytes of a frame up to the end of its fixed part: the prefix, and
// for RACAL the header and trailer. TRX48 has none.
std::size_t FixedPartOf(CommandType type, RacalLayout layout);

struct RacalParts {
    std::string_view header;
    std::string_view body;
    std::string_view trailer;
};

// Cuts a RACAL frame (prefix included, nothing after it) into its parts;
// none when it is shorter than its fixed part.
std::optional<RacalParts> SliceRacal(std::string_view frame, RacalLayout layout);

// The response code that answers a command: its first character, then its
// second moved on by one (NC gets ND, A0 gets A1); empty for a shorter one.
std::string ResponseCodeFor(std::string_view command);
// The two characters after a body's response code; empty when it has none.
std::string_view ErrorCodeOf(std::string_view body);

// Cuts a byte stream into frames: RACAL and CPCC by their length prefix,
// so several may come in one read or one in several; TRX48 has no length,
// so whatever is held is one frame.
class FrameReader {
public:
    // most: the largest frame taken, prefix included; a prefix that
    // declares more makes the stream Oversized.
    FrameReader(CommandType type, std::size_t most);

    enum class Status { Frame, NeedMore, Oversized };

    // Room for at least want more bytes after those held; commit what a
    // read put there.
    unsigned char* room(std::size_t want);
    void commit(std::size_t count) { held_ += count; }
    void append(const unsigned char* data, std::size_t size);

    // Whether a whole frame is held; if so, its size.
    Status next(std::size_t& frameSize) const;
    // The bytes the first frame held still lacks by what its prefix
    // declares, to most held at the largest: 0 when it is whole, when no
    // whole prefix has come yet, and for TRX48, which declares no length.
    // A reply read by the length it declares is read whole once this is 0.
    std::size_t declaredRest() const;
    const unsigned char* data() const { return buffer_.data() + start_; }
    std::size_t held() const { return held_; }
    // Drops the first count bytes (a frame taken, or all on a reset).
    void consume(std::size_t count);

private:
    CommandType type_;
    std::size_t most_;
    std::vector<unsigned char> buffer_;
    // The held bytes are buffer_[start_, start_ + held_).
    std::size_t start_ = 0;
    std::size_t held_ = 0;
};

} // namespace vaultcheck::framing

#endif
