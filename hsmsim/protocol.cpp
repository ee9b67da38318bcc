#include "protocol.h"

#include <algorithm>
#include <string>

namespace hsmsim {

namespace {

constexpr std::size_t kPrefix = vaultcheck::kLengthPrefixBytes;
constexpr std::string_view kCheckValue = "7B4D1C9E2F6A8035";
constexpr std::string_view kFirmware = "0007-0001";
// Error code for a RACAL message too short to hold a command code.
constexpr std::string_view kShortMessage = "ZZ15";

std::size_t prefixOf(const Bytes& bytes)
{
    return static_cast<std::size_t>(bytes[0]) << 8 | bytes[1];
}

void appendPrefix(Bytes& out, std::size_t value)
{
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    out.push_back(static_cast<unsigned char>(value & 0xFF));
}

void append(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The RACAL reply body: the command code with its second character moved on
// by one, the error code (00 unless one is configured), then the command's
// answer, which an error reply goes without.
Bytes racalBody(const unsigned char* body, std::size_t size, const std::string& errorCode)
{
    Bytes out;
    if (size < 2) {
        append(out, kShortMessage);
        return out;
    }
    out.push_back(body[0]);
    out.push_back(static_cast<unsigned char>(body[1] + 1));
    if (!errorCode.empty()) {
        append(out, errorCode);
        return out;
    }
    append(out, "00");
    if (body[0] == 'N' && body[1] == 'C') {
        append(out, kCheckValue);
        append(out, kFirmware);
    } else {
        out.insert(out.end(), body + 2, body + size);
    }
    return out;
}

Bytes answerRacal(const FramingConfig& config, const Bytes& request)
{
    const auto h = static_cast<std::size_t>(config.headerLength);
    const auto t = static_cast<std::size_t>(config.trailerLength);
    const std::size_t declared = request.size() - kPrefix;
    // A message too short for its header and trailer gets the header bytes
    // it has (zero-filled) and no trailer.
    Bytes header(h, 0);
    std::copy_n(request.begin() + kPrefix, std::min(h, declared), header.begin());
    Bytes body;
    Bytes trailer;
    if (declared >= h + t) {
        body = racalBody(request.data() + kPrefix + h, declared - h - t, config.errorCode);
        trailer.assign(request.end() - static_cast<std::ptrdiff_t>(t), request.end());
    } else {
        append(body, kShortMessage);
    }
    Bytes out;
    appendPrefix(out, h + body.size() + trailer.size());
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

} // namespace

bool RequestAssembler::feed(const unsigned char* data, std::size_t size)
{
    if (buffer_.size() + size > kMaxBuffered) {
        return false;
    }
    buffer_.insert(buffer_.end(), data, data + size);
    return true;
}

RequestAssembler::Status RequestAssembler::next(Bytes& request)
{
    if (config_.framing == CommandType::Trx48) {
        if (buffer_.empty()) {
            return Status::NeedMore;
        }
        if (buffer_.size() > kMaxRequest) {
            return Status::Malformed;
        }
        request.swap(buffer_);
        buffer_.clear();
        return Status::Request;
    }
    if (buffer_.size() < kPrefix) {
        return Status::NeedMore;
    }
    const std::size_t frame = kPrefix + prefixOf(buffer_);
    if (frame > kMaxRequest) {
        return Status::Malformed;
    }
    if (buffer_.size() < frame) {
        return Status::NeedMore;
    }
    request.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(frame));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(frame));
    return Status::Request;
}

Bytes answer(const FramingConfig& config, const Bytes& request)
{
    switch (config.framing) {
    case CommandType::Trx48: {
        Bytes out{'A', '0', '0'};
        out.insert(out.end(), request.begin(), request.end());
        return out;
    }
    case CommandType::Cpcc:
        return request; // its prefix and body, as they came
    case CommandType::Racal:
        return answerRacal(config, request);
    }
    return {};
}

Bytes lengthened(const FramingConfig& config, Bytes reply, std::size_t size)
{
    if (reply.size() >= size) {
        return reply;
    }
    reply.resize(size, config.framing == CommandType::Racal ? ' ' : 0x5A);
    if (config.framing != CommandType::Trx48) {
        const std::size_t value = std::min<std::size_t>(size - kPrefix, 0xFFFF);
        reply[0] = static_cast<unsigned char>(value >> 8);
        reply[1] = static_cast<unsigned char>(value & 0xFF);
    }
    return reply;
}

} // namespace hsmsim
