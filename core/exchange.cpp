#include "exchange.h"

#include <algorithm>
#include <cstring>

#include "cryptolink.h"
#include "deadline.h"
#include "framing.h"
#include "header_sequence.h"
#include "hex_digits.h"
#include "language.h"
#include "net/socket.h"
#include "prompts.h"
#include "reply_judge.h"
#include "tls_client.h"
#include "transport.h"

namespace vaultcheck {

namespace {

constexpr auto kPrefixBytes = static_cast<std::int32_t>(framing::kPrefixBytes);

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
        if (HexDigitValue(request[i]) < 0) {
            return Refusal{texts::format(Say(texts::kNotHexDigit), {std::to_string(i + 1)})};
        }
        digits += request[i];
    }
    if (digits.size() % 2 != 0) {
        return Refusal{texts::format(Say(texts::kOddHexDigits), {std::to_string(digits.size())})};
    }
    return std::nullopt;
}

// Given header or trailer bytes must fill their length exactly; none given
// is NUL bytes.
std::optional<Refusal> CheckFillLength(const Bilingual& prompt, std::string_view given, std::int32_t length)
{
    if (given.empty() || given.size() == static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    return Refusal{texts::format(Say(prompt), {std::to_string(length), std::to_string(given.size())})};
}

std::string hexOf(const unsigned char* bytes, std::int32_t count)
{
    return HexText({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::max(count, 0))});
}

using Reply = std::array<unsigned char, CRYPTOLINK_REPLY_MAX>;

// Where a prefixed frame whose prefix has come ends in the reply area: the
// prefix and the body it declares, or the area's end, whichever is first.
std::int32_t frameEnd(const Reply& reply)
{
    return static_cast<std::int32_t>(
        std::min<std::size_t>(framing::kPrefixBytes + framing::ReadPrefix(reply.data()), reply.size()));
}

// The library's exchange reads once; a prefixed frame that declares more
// than that read brought (split by the network into segments) is read on
// to its end on the same connection (the handle is the system's socket)
// until it is whole, the reply area is full or the reply limit passes.
void readRestOfFrame(std::int32_t handle, CommandType type, Reply& reply, std::int32_t& length,
                     const Deadline& deadline, ExchangeTrace* trace)
{
    if (!HasLengthPrefix(type) || length < kPrefixBytes) {
        return;
    }
    const std::int32_t whole = frameEnd(reply);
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
        if (trace != nullptr) {
            trace->received(reply.data() + length, static_cast<std::size_t>(got));
        }
        length += static_cast<std::int32_t>(got);
    }
}

// The exchange as cryptolink makes it: connect, send, one read, and the
// rest of a split frame. A result
// when it failed, else nothing and the reply is in reply[0, length). The
// library makes the send and the first read in one call: a trace records
// the request as handed to it, and the first read's bytes when it returns.
std::optional<ExchangeResult> exchangePlain(const ExchangeInputs& inputs, const std::string& address,
                                            const RequestFrame& frame, Reply& reply, std::int32_t& length,
                                            ExchangeTrace* trace)
{
    // The library keeps its limits for the process; every exchange sets
    // them from its own inputs.
    secSetTimeouts(static_cast<std::int32_t>(inputs.limits.connect.count()),
                   static_cast<std::int32_t>(inputs.limits.reply.count()));
    std::int32_t handle = 0;
    if (trace != nullptr) {
        trace->addressChosen(address + ":" + std::to_string(inputs.port & 0xFFFF));
    }
    const std::int32_t connected = secConnectToHsm(address.c_str(), inputs.port, &handle);
    if (connected == CRYPTOLINK_OK && trace != nullptr) {
        trace->connected();
    }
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
    const TraceClock::time_point handedOver = trace != nullptr ? TraceClock::now() : TraceClock::time_point{};
    const std::int32_t link = HSM_LINK(handle, frame.bytes.data(), &length, reply.data());
    if (link == CRYPTOLINK_ERR_SEND) {
        secCloseConnect(&handle);
        return ExchangeResult{.outcome = Outcome::ExchangeFailed, .step = FailedStep::Send};
    }
    if (trace != nullptr) {
        trace->sent(frame.bytes.data(), static_cast<std::size_t>(frame.length), handedOver);
    }
    if (link != CRYPTOLINK_OK && reply[0] == 'A') {
        secCloseConnect(&handle);
        return ExchangeResult{.outcome = Outcome::ExchangeFailed, .step = FailedStep::Read};
    }
    if (trace != nullptr) {
        trace->received(reply.data(), static_cast<std::size_t>(std::max(length, 0)));
    }
    readRestOfFrame(handle, inputs.type, reply, length, replyDeadline, trace);
    secCloseConnect(&handle);
    return std::nullopt;
}

// The same steps through the core's transports: over TLS, or plain TCP to
// a destination, with the same limits and outcomes. A TLS failure is a
// connect failure that names its cause, also when the server can only say
// it at the first read or within the reply. A reply with a length prefix
// is read whole, as the library's exchange reads it; over TLS too, where a
// peer may send the prefix and the body, or a reply longer than a record,
// in records of their own, each of which one read returns alone.
std::optional<ExchangeResult> exchangeOverTransport(const ExchangeInputs& inputs, const RequestFrame& frame,
                                                    Reply& reply, std::int32_t& length, ExchangeResult& facts,
                                                    ExchangeTrace* trace)
{
    const std::unique_ptr<Transport> transport = MakeTransport(inputs.tls);
    transport->traceInto(trace);
    Target target{inputs.octets, inputs.port, inputs.destination.get(), inputs.abandonAt};
    Opened opened = transport->open(target, DeadlineAfter(inputs.limits.connect));
    if (opened.peer) {
        facts.peer = cryptolink::net::EndpointText(*opened.peer);
    }
    const auto failedWith = [&](Outcome outcome, FailedStep step, cryptolink::net::Failure failure,
                                std::chrono::milliseconds limit) {
        ExchangeResult result = facts;
        result.outcome = outcome;
        result.step = step;
        result.waited = failure.cause == cryptolink::net::Cause::TimedOut ? limit : std::chrono::milliseconds{};
        result.failure = std::move(failure);
        return result;
    };
    if (opened.outcome != Outcome::Reply) {
        ExchangeResult result =
            failedWith(opened.outcome, FailedStep::Connect, std::move(opened.failure), inputs.limits.connect);
        result.tls = std::move(opened.tls);
        return result;
    }
    if (!transport->sendAll(frame.bytes.data(), static_cast<std::size_t>(frame.length),
                            DeadlineAfter(inputs.limits.connect))) {
        return failedWith(Outcome::ExchangeFailed, FailedStep::Send, cryptolink::net::LastFailure(),
                          inputs.limits.connect);
    }
    if (trace != nullptr) {
        trace->sent(frame.bytes.data(), static_cast<std::size_t>(frame.length));
    }
    const auto tlsFailed = [&](Received& failed) {
        ExchangeResult result = failedWith(Outcome::ConnectFailed, FailedStep::Connect, {}, {});
        result.tls = std::move(failed.tls);
        return result;
    };
    const Deadline replyDeadline = DeadlineAfter(inputs.limits.reply);
    Received read = transport->receiveSome(reply.data(), reply.size(), replyDeadline);
    switch (read.kind) {
    case Received::Kind::Bytes:
    case Received::Kind::Closed:
        if (trace != nullptr) {
            trace->received(reply.data(), read.bytes);
        }
        length = static_cast<std::int32_t>(read.bytes);
        if (HasLengthPrefix(inputs.type) && length >= kPrefixBytes) {
            const std::int32_t whole = frameEnd(reply);
            while (read.kind == Received::Kind::Bytes && read.bytes > 0 && length < whole) {
                read = transport->receiveSome(reply.data() + length, static_cast<std::size_t>(whole - length),
                                              replyDeadline);
                if (read.kind == Received::Kind::Bytes) {
                    if (trace != nullptr) {
                        trace->received(reply.data() + length, read.bytes);
                    }
                    length += static_cast<std::int32_t>(read.bytes);
                }
            }
            // TLS that fails within a reply (a record that does not
            // authenticate) is a TLS failure, not a short reply.
            if (read.kind == Received::Kind::TlsFailed) {
                return tlsFailed(read);
            }
        }
        return std::nullopt;
    case Received::Kind::TlsFailed:
        return tlsFailed(read);
    case Received::Kind::Failed:
    case Received::Kind::Pending: // only a read that does not wait gives it
        break;
    }
    return failedWith(Outcome::ExchangeFailed, FailedStep::Read, std::move(read.failure), inputs.limits.reply);
}

} // namespace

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
                                         RequestFrame& frame, RacalFill fill)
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
        if (auto refusal = CheckFillLength(texts::kHeaderTextLength, fill.header, h)) {
            return refusal;
        }
        if (auto refusal = CheckFillLength(texts::kTrailerTextLength, fill.trailer, t)) {
            return refusal;
        }
        const auto length = static_cast<std::int32_t>(request.size());
        framing::WritePrefix(frame.bytes.data(), static_cast<std::size_t>(length + h + t));
        // Empty texts may have no storage at all: nothing is copied from them.
        const auto place = [&frame](std::size_t at, std::string_view text) {
            if (!text.empty()) {
                std::memcpy(frame.bytes.data() + at, text.data(), text.size());
            }
        };
        place(kPrefixBytes, fill.header);
        place(kPrefixBytes + static_cast<std::size_t>(h), request);
        place(kPrefixBytes + static_cast<std::size_t>(h + length), fill.trailer);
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
        out.hidden = size - shown;
        break;
    }
    }
    return out;
}

ExchangeResult RunTestExchange(const ExchangeInputs& inputs, ExchangeTrace* trace)
{
    auto prepared = PreparedExchange::Prepare(inputs);
    if (auto* refusal = std::get_if<Refusal>(&prepared)) {
        return {.outcome = Outcome::Refused, .refusal = std::move(refusal->prompt)};
    }
    return std::get<PreparedExchange>(prepared).run(trace);
}

std::variant<PreparedExchange, Refusal> PreparedExchange::Prepare(const ExchangeInputs& inputs)
{
    PreparedExchange prepared(inputs);
    const std::string numbered = inputs.headerSequence && inputs.type == CommandType::Racal
        ? SequenceHeader(inputs.headerNumber, static_cast<std::size_t>(std::max(inputs.headerLength, 0)))
        : std::string();
    const RacalFill fill{inputs.headerSequence ? std::string_view(numbered) : std::string_view(inputs.headerText),
                         inputs.trailerText};
    if (auto refusal = BuildRequestFrame(inputs.type, inputs.request, inputs.headerLength, inputs.trailerLength,
                                         prepared.frame_, fill)) {
        return std::move(*refusal);
    }
    prepared.address_ = BuildDottedAddress(inputs.octets);
    return prepared;
}

ExchangeResult PreparedExchange::run(ExchangeTrace* trace) const
{
    ExchangeResult result = exchange(trace);
    if (trace != nullptr) {
        trace->finished();
        result.traced = ExchangeResult::Traced{
            .address = trace->address(), .timings = trace->timings(), .session = trace->session()};
    }
    return result;
}

ExchangeResult PreparedExchange::exchange(ExchangeTrace* trace) const
{
    if (!inputs_.headerSequence || inputs_.type != CommandType::Racal) {
        return runFrame(frame_, {}, trace);
    }
    const auto h = static_cast<std::size_t>(inputs_.headerLength);
    return runFrame(frame_, {reinterpret_cast<const char*>(frame_.bytes.data()) + framing::kPrefixBytes, h}, trace);
}

ExchangeResult PreparedExchange::run(std::string_view header) const
{
    RequestFrame frame = frame_;
    OverwriteHeader(frame.bytes.data(), header);
    return runFrame(frame, header, nullptr);
}

ExchangeResult PreparedExchange::runFrame(const RequestFrame& frame, std::string_view echoed,
                                          ExchangeTrace* trace) const
{
    const ExchangeInputs& inputs = inputs_;
    Reply reply;
    std::int32_t length = 0;
    // What is known of the target, for every result.
    ExchangeResult facts;
    facts.overTls = inputs.tls != nullptr;
    if (inputs.destination) {
        facts.target = inputs.destination->text();
    }
    if (auto failed = inputs.tls || inputs.destination
            ? exchangeOverTransport(inputs, frame, reply, length, facts, trace)
            : exchangePlain(inputs, address_, frame, reply, length, trace)) {
        return std::move(*failed);
    }
    if (length == 0) {
        facts.outcome = Outcome::ExchangeFailed;
        facts.step = FailedStep::ClosedWithoutReply;
        return facts;
    }
    std::string raw(reinterpret_cast<const char*>(reply.data()), static_cast<std::size_t>(length));
    const framing::RacalLayout layout{static_cast<std::size_t>(inputs.headerLength),
                                      static_cast<std::size_t>(inputs.trailerLength)};
    const ReplyVerdict verdict = JudgeReply(inputs.type, layout, raw);
    ExchangeResult result = std::move(facts);
    result.outcome = verdict.outcome;
    result.replyBytes = length;
    result.verdict = verdict;
    // A reply too short has no framing to cut by: it shows whole, in hex.
    // An incomplete one shows what came, but it is no success; bytes beyond
    // what the prefix declares are shown as read.
    if (verdict.outcome == Outcome::ReplyTooShort) {
        result.replyText = HexText(raw);
    } else {
        ReplyText text = BuildReplyText(inputs.type, reply.data(), length, inputs.headerLength, inputs.trailerLength);
        result.replyText = std::move(text.text);
        result.hiddenBytes = text.hidden;
    }
    if (verdict.outcome == Outcome::Reply && inputs.headerSequence && inputs.type == CommandType::Racal) {
        const std::string_view got = framing::SliceRacal(raw, layout)->header;
        if (got != echoed) {
            result.outcome = Outcome::HeaderNotEchoed;
            result.sentHeader = std::string(echoed);
            result.replyHeader = std::string(got);
        }
    }
    result.raw = std::move(raw);
    return result;
}

} // namespace vaultcheck
