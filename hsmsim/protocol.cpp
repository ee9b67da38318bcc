#include "protocol.h"

#include <algorithm>
#include <string>

#include "framing.h"

namespace hsmsim {

namespace {

namespace framing = vaultcheck::framing;
constexpr std::size_t kPrefix = framing::kPrefixBytes;
constexpr std::string_view kCheckValue = "7B4D1C9E2F6A8035";
constexpr std::string_view kFirmware = "0007-0001";
// Error code for a RACAL message too short to hold a command code.
constexpr std::string_view kShortMessage = "ZZ15";

void appendPrefix(Bytes& out, std::size_t value)
{
    out.resize(out.size() + kPrefix);
    framing::WritePrefix(out.data() + out.size() - kPrefix, value);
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
    append(out, framing::ResponseCodeFor({reinterpret_cast<const char*>(body), size}));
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
    const std::string_view frame(reinterpret_cast<const char*>(request.data()), request.size());
    if (const auto parts = framing::SliceRacal(frame, {h, t})) {
        body =
            racalBody(reinterpret_cast<const unsigned char*>(parts->body.data()), parts->body.size(), config.errorCode);
        trailer.assign(parts->trailer.begin(), parts->trailer.end());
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
    if (reader_.held() + size > kMaxBuffered) {
        return false;
    }
    reader_.append(data, size);
    return true;
}

RequestAssembler::Status RequestAssembler::next(Bytes& request)
{
    std::size_t frame = 0;
    switch (reader_.next(frame)) {
    case framing::FrameReader::Status::NeedMore:
        return Status::NeedMore;
    case framing::FrameReader::Status::Oversized:
        return Status::Malformed;
    case framing::FrameReader::Status::Frame:
        break;
    }
    request.assign(reader_.data(), reader_.data() + frame);
    reader_.consume(frame);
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
        framing::WritePrefix(reply.data(), value);
    }
    return reply;
}

} // namespace hsmsim
