#include "exchange.h"

#include <algorithm>
#include <cstring>

#include "cryptolink.h"
#include "deadline.h"
#include "framing.h"
#include "net/socket.h"
#include "prompts.h"
#include "reply_judge.h"
#include "tls_client.h"
#include "transport.h"

namespace vaultcheck {

namespace {

constexpr auto kPrefixBytes = static_cast<std::int32_t>(framing::kPrefixBytes);

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Gathers the hex digits of a request, or says why it has none to send.
std::optional<Refusal> hexDigitsOf(std::string_view request, std::string& digits)
{
    digits.reserve(request.size());
    for (std::size_t i = 0; i < request.size(); ++i) {
        if (isSeparator(request[i])) {
            continue;
        }
        if (!isHexDigit(request[i])) {
            return Refusal{texts::format(Say(texts::kNotHexDigit), {std::to_string(i + 1)})};
        }
        digits += request[i];
    }
    if (digits.size() % 2 != 0) {
        return Refusal{texts::format(Say(texts::kOddHexDigits), {std::to_string(digits.size())})};
    }
    return std::nullopt;
}

std::string hexOf(const unsigned char* bytes, std::int32_t count)
{
    return HexText({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::max(count, 0))});
}

using Reply = std::array<unsigned char, CRYPTOLINK_REPLY_MAX>;

// The library's exchange reads once; a prefixed frame that declares more
// than that read brought (split by the network into segments) is read on
// to its end on the same connection (the handle is the system's socket)
// until it is whole, the reply area is full or the reply limit passes.
void readRestOfFrame(std::int32_t handle, CommandType type, Reply& reply, std::int32_t& length,
                     const Deadline& deadline)
{
    if (!HasLengthPrefix(type) || length < kPrefixBytes) {
        return;
    }
    const auto whole = static_cast<std::int32_t>(
        std::min<std::size_t>(framing::kPrefixBytes + framing::ReadPrefix(reply.data()), reply.size()));
    const cryptolink::net::SocketView socket(handle);
    // The library's read set the socket's read limit for a deadline of its
    // own; this one is set for the frame's.
    cryptolink::net::ReadLimit limit;
    while (length < whole) {
        const long got =
            socket.receiveWithin(reply.data() + length, static_cast<std::size_t>(whole - length), deadline, limit);
        if (got <= 0) {
            return;
        }
        length += static_cast<std::int32_t>(got);
    }
}

// The exchange as cryptolink makes it: connect, send, one read, and the
// rest of a split frame. A result
// when it failed, else nothing and the reply is in reply[0, length).
std::optional<ExchangeResult> exchangePlain(const ExchangeInputs& inputs, const std::string& address,
                                            const RequestFrame& frame, Reply& reply, std::int32_t& length)
{
    // The library keeps its limits for the process; every exchange sets
    // them from its own inputs.
    secSetTimeouts(static_cast<std::int32_t>(inputs.limits.connect.count()),
                   static_cast<std::int32_t>(inputs.limits.reply.count()));
    std::int32_t handle = 0;
    const std::int32_t connected = secConnectToHsm(address.c_str(), inputs.port, &handle);
    if (connected != CRYPTOLINK_OK) {
        secCloseConnect(&handle);
        return ExchangeResult{.outcome =
                                  connected == CRYPTOLINK_ERR_SOCKET ? Outcome::NoLocalSocket : Outcome::ConnectFailed,
                              .step = FailedStep::Connect};
    }
    // A reply that begins with 'A' makes HSM_LINK succeed, so if this 'A'
    // is still there after a failure, nothing was read.
    reply[0] = 'A';
    length = frame.length;
    const Deadline replyDeadline = DeadlineAfter(inputs.limits.reply);
    const std::int32_t link = HSM_LINK(handle, frame.bytes.data(), &length, reply.data());
    if (link == CRYPTOLINK_ERR_SEND) {
        secCloseConnect(&handle);
        return ExchangeResult{.outcome = Outcome::ExchangeFailed, .step = FailedStep::Send};
    }
    if (link != CRYPTOLINK_OK && reply[0] == 'A') {
        secCloseConnect(&handle);
        return ExchangeResult{.outcome = Outcome::ExchangeFailed, .step = FailedStep::Read};
    }
    readRestOfFrame(handle, inputs.type, reply, length, replyDeadline);
    secCloseConnect(&handle);
    return std::nullopt;
}

// The same steps over TLS, with the same limits and outcomes; a TLS failure
// is a connect failure that names its cause, also when the server can only
// say it at the first read.
std::optional<ExchangeResult> exchangeOverTls(const ExchangeInputs& inputs, const RequestFrame& frame, Reply& reply,
                                              std::int32_t& length)
{
    const std::unique_ptr<Transport> transport = MakeTransport(inputs.tls);
    Opened opened = transport->open({inputs.octets, inputs.port}, DeadlineAfter(inputs.limits.connect));
    if (opened.outcome != Outcome::Reply) {
        return ExchangeResult{.outcome = opened.outcome, .step = FailedStep::Connect, .tls = std::move(opened.tls)};
    }
    if (!transport->sendAll(frame.bytes.data(), static_cast<std::size_t>(frame.length),
                            DeadlineAfter(inputs.limits.connect))) {
        return ExchangeResult{.outcome = Outcome::ExchangeFailed, .step = FailedStep::Send};
    }
    Received read = transport->receiveSome(reply.data(), reply.size(), DeadlineAfter(inputs.limits.reply));
    switch (read.kind) {
    case Received::Kind::Bytes:
    case Received::Kind::Closed:
        length = static_cast<std::int32_t>(read.bytes);
        return std::nullopt;
    case Received::Kind::TlsFailed:
        return ExchangeResult{
            .outcome = Outcome::ConnectFailed, .step = FailedStep::Connect, .tls = std::move(read.tls)};
    case Received::Kind::Failed:
        break;
    }
    return ExchangeResult{.outcome = Outcome::ExchangeFailed, .step = FailedStep::Read};
}

} // namespace

std::string HexText(std::string_view bytes)
{
    std::string text(bytes.size() * 2, '\0');
    char* cursor = text.data();
    hex2str(reinterpret_cast<const unsigned char*>(bytes.data()), &cursor, static_cast<std::int32_t>(bytes.size()));
    return text;
}

std::string BuildDottedAddress(const std::array<std::uint8_t, 4>& octets)
{
    std::string text;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(octets[i]);
    }
    return text;
}

std::optional<Refusal> BuildRequestFrame(CommandType type, std::string_view request, std::int32_t h, std::int32_t t,
                                         RequestFrame& frame)
{
    // The dialog never hands over what its fields refuse; other callers may.
    const FieldRule& header = RuleOf(Field::HeaderLength);
    const FieldRule& trailer = RuleOf(Field::TrailerLength);
    if (auto refusal = fieldrules::CheckMaxChars(request.size(), static_cast<std::size_t>(kRequestMaxChars))) {
        return refusal;
    }
    frame = RequestFrame{};
    if (type == CommandType::Racal) {
        if (auto refusal = fieldrules::CheckRange(h, header.low, header.high)) {
            return refusal;
        }
        if (auto refusal = fieldrules::CheckRange(t, trailer.low, trailer.high)) {
            return refusal;
        }
        const auto length = static_cast<std::int32_t>(request.size());
        framing::WritePrefix(frame.bytes.data(), static_cast<std::size_t>(length + h + t));
        std::memcpy(frame.bytes.data() + kPrefixBytes + h, request.data(), request.size());
        frame.length = kPrefixBytes + length + h + t;
        return std::nullopt;
    }

    std::string digits;
    if (auto refusal = hexDigitsOf(request, digits)) {
        return refusal;
    }
    const auto count = static_cast<std::int32_t>(digits.size());
    const std::int32_t offset = type == CommandType::Cpcc ? kPrefixBytes : 0;
    str2hex(digits.data(), frame.bytes.data() + offset, count);
    if (type == CommandType::Cpcc) {
        framing::WritePrefix(frame.bytes.data(), static_cast<std::size_t>(count / 2));
    }
    frame.length = offset + count / 2;
    return std::nullopt;
}

ReplyText BuildReplyText(CommandType type, const unsigned char* reply, std::int32_t n, std::int32_t h, std::int32_t t)
{
    ReplyText out;
    out.needed = type == CommandType::Trx48 ? 0 : type == CommandType::Cpcc ? kPrefixBytes : kPrefixBytes + h + t;
    // Lengths the fields cannot hold give no framing to cut by: show it raw.
    const bool framable = type != CommandType::Racal ||
        (!fieldrules::CheckRange(h, 0, kLengthFieldMax) && !fieldrules::CheckRange(t, 0, kLengthFieldMax));
    if (!framable || n < out.needed) {
        out.complete = false;
        out.text = hexOf(reply, n);
        return out;
    }
    switch (type) {
    case CommandType::Trx48:
        out.text = hexOf(reply, n);
        break;
    case CommandType::Cpcc:
        out.text = hexOf(reply + kPrefixBytes, n - kPrefixBytes);
        break;
    case CommandType::Racal: {
        const unsigned char* body = reply + kPrefixBytes + h;
        const auto size = static_cast<std::size_t>(n - out.needed);
        const void* zero = std::memchr(body, 0, size);
        const std::size_t shown =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - body) : size;
        out.text.assign(reinterpret_cast<const char*>(body), shown);
        break;
    }
    }
    return out;
}

ExchangeResult RunTestExchange(const ExchangeInputs& inputs)
{
    auto prepared = PreparedExchange::Prepare(inputs);
    if (auto* refusal = std::get_if<Refusal>(&prepared)) {
        return {.outcome = Outcome::Refused, .refusal = std::move(refusal->prompt)};
    }
    return std::get<PreparedExchange>(prepared).run();
}

std::variant<PreparedExchange, Refusal> PreparedExchange::Prepare(const ExchangeInputs& inputs)
{
    PreparedExchange prepared(inputs);
    if (auto refusal = BuildRequestFrame(inputs.type, inputs.request, inputs.headerLength, inputs.trailerLength,
                                         prepared.frame_)) {
        return std::move(*refusal);
    }
    prepared.address_ = BuildDottedAddress(inputs.octets);
    return prepared;
}

ExchangeResult PreparedExchange::run() const
{
    const ExchangeInputs& inputs = inputs_;
    Reply reply;
    std::int32_t length = 0;
    if (auto failed = inputs.tls ? exchangeOverTls(inputs, frame_, reply, length)
                                 : exchangePlain(inputs, address_, frame_, reply, length)) {
        return std::move(*failed);
    }
    if (length == 0) {
        return {.outcome = Outcome::ExchangeFailed, .step = FailedStep::ClosedWithoutReply};
    }
    std::string raw(reinterpret_cast<const char*>(reply.data()), static_cast<std::size_t>(length));
    const framing::RacalLayout layout{static_cast<std::size_t>(inputs.headerLength),
                                      static_cast<std::size_t>(inputs.trailerLength)};
    const ReplyVerdict verdict = JudgeReply(inputs.type, layout, raw);
    ExchangeResult result{.outcome = verdict.outcome, .replyBytes = length, .verdict = verdict};
    // A reply too short has no framing to cut by: it shows whole, in hex.
    // An incomplete one shows what came, but it is no success; bytes beyond
    // what the prefix declares are shown as read.
    result.replyText = verdict.outcome == Outcome::ReplyTooShort
        ? HexText(raw)
        : BuildReplyText(inputs.type, reply.data(), length, inputs.headerLength, inputs.trailerLength).text;
    result.raw = std::move(raw);
    return result;
}

} // namespace vaultcheck
