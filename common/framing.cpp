#include "framing.h"

#include <algorithm>
#include <cstring>

namespace vaultcheck::framing {

namespace {

constexpr std::size_t kCodeLength = 2;

} // namespace

// High byte first: 300 is 0x012C and is written as 01 2C.
void WritePrefix(unsigned char* at, std::size_t value)
{
    at[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    at[1] = static_cast<unsigned char>(value & 0xFF);
}

std::size_t ReadPrefix(const unsigned char* at)
{
    return static_cast<std::size_t>(at[0]) << 8 | at[1];
}

std::size_t FixedPartOf(CommandType type, RacalLayout layout)
{
    switch (type) {
    case CommandType::Trx48:
        return 0;
    case CommandType::Cpcc:
        return kPrefixBytes;
    case CommandType::Racal:
        return kPrefixBytes + layout.header + layout.trailer;
    }
    return 0;
}

std::optional<RacalParts> SliceRacal(std::string_view frame, RacalLayout layout)
{
    if (frame.size() < FixedPartOf(CommandType::Racal, layout)) {
        return std::nullopt;
    }
    // The size test above keeps this unsigned subtraction from wrapping. With 4 header and 2
    // trailer bytes, a frame of 20 has a body of 12. The parts are views into frame's bytes.
    const std::size_t bodySize = frame.size() - kPrefixBytes - layout.header - layout.trailer;
    return RacalParts{frame.substr(kPrefixBytes, layout.header), frame.substr(kPrefixBytes + layout.header, bodySize),
                      frame.substr(kPrefixBytes + layout.header + bodySize)};
}

std::string ResponseCodeFor(std::string_view command)
{
    if (command.size() < kCodeLength) {
        return {};
    }
    return {command[0], static_cast<char>(command[1] + 1)};
}

std::string_view ErrorCodeOf(std::string_view body)
{
    if (body.size() < 2 * kCodeLength) {
        return {};
    }
    return body.substr(kCodeLength, kCodeLength);
}

FrameReader::FrameReader(CommandType type, std::size_t most) : type_(type), most_(most)
{
}

unsigned char* FrameReader::room(std::size_t want)
{
    if (buffer_.size() < start_ + held_ + want && start_ > 0) {
        // The frames taken leave their space at the front: what is held
        // moves there once per read, not once per frame.
        std::memmove(buffer_.data(), buffer_.data() + start_, held_);
        start_ = 0;
    }
    // start_ is 0 whenever this grows. Resizing may move the buffer, so a pointer from an earlier
    // room or data() does not outlast it.
    if (buffer_.size() < held_ + want) {
        // Grows as replies need, from small: most connections never hold
        // more than one short frame.
        buffer_.resize(std::max(held_ + want, buffer_.size() * 2));
    }
    return buffer_.data() + start_ + held_;
}

void FrameReader::append(const unsigned char* data, std::size_t size)
{
    if (size == 0) {
        return;
    }
    std::memcpy(room(size), data, size);
    commit(size);
}

FrameReader::Status FrameReader::next(std::size_t& frameSize) const
{
    if (!HasLengthPrefix(type_)) {
        if (held_ == 0) {
            return Status::NeedMore;
        }
        frameSize = held_;
        return held_ > most_ ? Status::Oversized : Status::Frame;
    }
    if (held_ < kPrefixBytes) {
        return Status::NeedMore;
    }
    // The prefix does not count itself: 00 05 means a frame of 7. An oversized frame is known from
    // its prefix alone, before its body is held.
    frameSize = kPrefixBytes + ReadPrefix(data());
    if (frameSize > most_) {
        return Status::Oversized;
    }
    return held_ < frameSize ? Status::NeedMore : Status::Frame;
}

std::size_t FrameReader::declaredRest() const
{
    if (!HasLengthPrefix(type_) || held_ < kPrefixBytes) {
        return 0;
    }
    const std::size_t end = std::min(kPrefixBytes + ReadPrefix(data()), most_);
    return end > held_ ? end - held_ : 0;
}

void FrameReader::consume(std::size_t count)
{
    count = std::min(count, held_);
    if (count == 0) {
        return;
    }
    held_ -= count;
    // Once empty, the next read gets the whole buffer without a move. From start_ 0, taking 7 of
    // 12 bytes leaves 5 at start_ 7.
    start_ = held_ == 0 ? 0 : start_ + count;
}

} // namespace vaultcheck::framing
