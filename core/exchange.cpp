#include "exchange.h"

#include <algorithm>
#include <utility>

#include "deadline.h"
#include "framing.h"
#include "header_sequence.h"
#include "net/socket.h"
#include "reply_judge.h"
#include "tls_client.h"
#include "transport.h"

namespace vaultcheck {

namespace {

// The exchange over one transport, which goes with it: open, the request
// and the first read of the reply, then the rest of a reply whose length
// prefix declares more than that read brought (split by the network into
// segments, or over TLS into records of their own, each of which one read
// returns alone), read on the same connection until it is whole, the
// reply area is full or the reply limit passes. A result when it failed,
// else nothing and the reply is what reply holds. A TLS failure is a
// connect failure that names its cause, also when the server can only say
// it at the first read or within the reply.
std::optional<ExchangeResult> exchangeOver(std::unique_ptr<Transport> transport, const ExchangeInputs& inputs,
                                           const RequestFrame& frame, framing::FrameReader& reply,
                                           ExchangeResult& facts, ExchangeTrace* trace)
{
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
    const auto size = static_cast<std::size_t>(frame.length);
    unsigned char* const area = reply.room(kReplyArea);
    FirstReply first =
        transport->sendThenReceive(frame.bytes.data(), size, inputs.limits.connect, inputs.limits.reply, area, kReplyArea);
    if (!first.sent) {
        return failedWith(Outcome::ExchangeFailed, FailedStep::Send, std::move(first.failure), inputs.limits.connect);
    }
    if (trace != nullptr) {
        trace->sent(frame.bytes.data(), size, first.sentAt);
    }
    const auto tlsFailed = [&](Received& failed) {
        ExchangeResult result = failedWith(Outcome::ConnectFailed, FailedStep::Connect, {}, {});
        result.tls = std::move(failed.tls);
        return result;
    };
    Received read = std::move(first.read);
    switch (read.kind) {
    case Received::Kind::Bytes:
    case Received::Kind::Closed:
        if (trace != nullptr) {
            trace->received(area, read.bytes);
        }
        reply.commit(read.bytes);
        for (std::size_t rest = 0; read.kind == Received::Kind::Bytes && read.bytes > 0 && (rest = reply.declaredRest()) > 0;) {
            unsigned char* into = reply.room(rest);
            read = transport->receiveSome(into, rest, first.replyDeadline);
            if (read.kind == Received::Kind::Bytes) {
                if (trace != nullptr) {
                    trace->received(into, read.bytes);
                }
                reply.commit(read.bytes);
            }
        }
        // TLS that fails within a reply (a record that does not
        // authenticate) is a TLS failure, not a short reply.
        if (read.kind == Received::Kind::TlsFailed) {
            return tlsFailed(read);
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
    // What is known of the target, for every result.
    ExchangeResult facts;
    facts.overTls = inputs.tls != nullptr;
    if (inputs.destination) {
        facts.target = inputs.destination->text();
    }
    // Over TLS, or plain TCP to a destination, through the core's own
    // transports; to the dialog's IPv4 address through the library.
    framing::FrameReader reply(inputs.type, kReplyArea);
    if (auto failed = exchangeOver(inputs.tls || inputs.destination
                                       ? MakeTransport(inputs.tls)
                                       : MakeLibraryTransport(address_, inputs.limits.connect, inputs.limits.reply),
                                   inputs, frame, reply, facts, trace)) {
        return std::move(*failed);
    }
    if (reply.held() == 0) {
        facts.outcome = Outcome::ExchangeFailed;
        facts.step = FailedStep::ClosedWithoutReply;
        return facts;
    }
    const auto length = static_cast<std::int32_t>(reply.held());
    std::string raw(reinterpret_cast<const char*>(reply.data()), reply.held());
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
