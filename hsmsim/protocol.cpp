#include "protocol.h"

#include <algorithm>
#include <string>

#include "framing.h"

namespace hsmsim {

namespace {

namespace framing = vaultcheck::framing;
constexpr std::size_t kPrefix = framing::kPrefixBytes;
constexpr std::string_view kCheckValue = "7B4D1C9E2F6A8035";
// Error code for a RACAL message too short to hold a command code.
constexpr std::string_view kShortMessage = "ZZ15";

void append(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The RACAL reply body: the command code with its second character moved on
// by one, the error code (00 unless one is configured), then the command's
// answer, which an error reply goes without.
void racalBodyInto(std::string_view body, const FramingConfig& config, Bytes& out)
{
    if (body.size() < 2) {
        append(out, kShortMessage);
        return;
    }
    append(out, framing::ResponseCodeFor(body));
    if (!config.errorCode.empty()) {
        append(out, config.errorCode);
        return;
    }
    if (config.commands) {
        // Kept per thread: its capacity stays, so an answer costs no allocation.
        thread_local std::string answered;
        answered.clear();
        config.commands->answerBody(body, answered);
        append(out, answered);
        return;
    }
    append(out, "00");
    if (body[0] == 'N' && body[1] == 'C') {
        append(out, kCheckValue);
        append(out, kFirmwareNumber);
    } else {
        append(out, body.substr(2));
    }
}

void answerRacalInto(const FramingConfig& config, std::span<const unsigned char> request, Bytes& out)
{
    const auto h = static_cast<std::size_t>(config.headerLength);
    const auto t = static_cast<std::size_t>(config.trailerLength);
    const std::string_view frame(reinterpret_cast<const char*>(request.data()), request.size());
    const std::size_t start = out.size();
    out.resize(start + kPrefix); // written once the reply's length is known
    // A message too short for its header and trailer gets the header bytes
    // it has (zero-filled) and no trailer.
    const std::string_view header = frame.substr(kPrefix, h);
    append(out, header);
    out.resize(out.size() + (h - header.size()), 0);
    if (const auto parts = framing::SliceRacal(frame, {h, t})) {
        racalBodyInto(parts->body, config, out);
        append(out, parts->trailer);
    } else {
        append(out, kShortMessage);
    }
    framing::WritePrefix(out.data() + start, out.size() - start - kPrefix);
}

} // namespace

bool RequestAssembler::feed(const unsigned char* data, std::size_t size)
{
    // Tested before appending, so a refusal leaves the bytes already held untouched; reaching
    // exactly kMaxBuffered is still accepted.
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
    // Copied out before consume gives up the frame's bytes in the reader.
    request.assign(reader_.data(), reader_.data() + frame);
    reader_.consume(frame);
    return Status::Request;
}

void answerInto(const FramingConfig& config, std::span<const unsigned char> request, Bytes& out)
{
    switch (config.framing) {
    case CommandType::Trx48: {
        constexpr unsigned char kAccepted[] = {'A', '0', '0'};
        out.insert(out.end(), std::begin(kAccepted), std::end(kAccepted));
        out.insert(out.end(), request.begin(), request.end());
        return;
    }
    case CommandType::Cpcc:
        out.insert(out.end(), request.begin(), request.end()); // its prefix and body, as they came
        return;
    case CommandType::Racal:
        answerRacalInto(config, request, out);
        return;
    }
}

Bytes answer(const FramingConfig& config, const Bytes& request)
{
    Bytes out;
    answerInto(config, request, out);
    return out;
}

void lengthenTail(const FramingConfig& config, Bytes& out, std::size_t from, std::size_t size)
{
    // A reply is never shortened. Past this point size exceeds the current length, so for a reply
    // with its prefix the subtraction of kPrefix below cannot wrap.
    if (out.size() - from >= size) {
        return;
    }
    out.resize(from + size, config.framing == CommandType::Racal ? ' ' : 0x5A);
    if (config.framing != CommandType::Trx48) {
        // Two bytes hold at most 65535, so the written length stops there: size 100 gives 98, size
        // 70000 gives 65535.
        const std::size_t value = std::min<std::size_t>(size - kPrefix, 0xFFFF);
        framing::WritePrefix(out.data() + from, value);
    }
}

void misechoHeader(const FramingConfig& config, Bytes& out, std::size_t from)
{
    if (config.framing != CommandType::Racal) {
        return;
    }
    // Both ends are clamped to the buffer, so a reply shorter than its header is changed only as
    // far as it goes.
    const std::size_t begin = std::min(out.size(), from + kPrefix);
    const std::size_t end = std::min(out.size(), begin + static_cast<std::size_t>(config.headerLength));
    for (std::size_t i = begin; i < end; ++i) {
        // A byte of 0xFF wraps to 0, which still differs from the one sent.
        ++out[i];
    }
}

Bytes lengthened(const FramingConfig& config, Bytes reply, std::size_t size)
{
    lengthenTail(config, reply, 0, size);
    return reply;
}

} // namespace hsmsim
