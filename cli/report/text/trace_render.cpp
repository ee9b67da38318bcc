#include "report/text/trace_render.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "exchange/expectation_messages.h"
#include "field_rules.h"
#include "hex_text.h"
#include "language.h"
#include "tls_failure.h"
#include "report/text/trace_texts.h"

namespace vaultcheck::cli {

namespace {

using namespace trace;

using vaultcheck::FillPlaceholders;

constexpr std::size_t kBytesPerLine = 16;

std::string hexOffset(std::size_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04zx", offset);
    return text;
}

std::string hexBytes(std::string_view bytes)
{
    return HexText(bytes, HexCase::Lower);
}

// Text the HSM chose, shown with its unprintable bytes as dots.
std::string printable(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        text += c >= 0x20 && c <= 0x7E ? c : '.';
    }
    return text;
}

std::string milliseconds(std::optional<TraceClock::duration> span)
{
    if (!span) {
        return "-";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.3f ms", std::chrono::duration<double, std::milli>(*span).count());
    return text;
}

std::string stamp(TraceClock::duration since)
{
    char text[48];
    std::snprintf(text, sizeof text, "[%10.6f] ", std::chrono::duration<double>(since).count());
    return text;
}

void racalNotes(std::string_view message, const framing::RacalLayout layout, Direction direction,
                std::vector<std::string>& notes)
{
    const auto parts = framing::SliceRacal(message, layout);
    if (!parts) {
        return;
    }
    if (layout.header > 0) {
        notes.push_back(FillPlaceholders(Say(kHeader), {std::to_string(layout.header), hexBytes(parts->header)}));
    }
    const std::size_t bodyAt = framing::kPrefixBytes + layout.header;
    notes.push_back(FillPlaceholders(Say(kBody), {std::to_string(parts->body.size())}));
    const std::string_view code = parts->body.substr(0, 2);
    if (!code.empty()) {
        notes.push_back(FillPlaceholders(Say(direction == Direction::Sent ? kCommand : kResponse),
                               {printable(code), hexOffset(bodyAt)}));
    }
    if (direction == Direction::Received) {
        const std::string_view error = framing::ErrorCodeOf(parts->body);
        notes.push_back(error.empty() ? std::string(Say(kNoErrorCode))
                                      : FillPlaceholders(Say(kErrorCode), {printable(error), hexOffset(bodyAt + 2)}));
    }
    if (layout.trailer > 0) {
        notes.push_back(FillPlaceholders(Say(kTrailer), {std::to_string(layout.trailer), hexBytes(parts->trailer)}));
    }
}

} // namespace

std::vector<std::string> DumpLines(std::string_view bytes, std::size_t firstOffset)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
        const std::string_view row = bytes.substr(at, kBytesPerLine);
        std::string line = hexOffset(firstOffset + at) + ":";
        for (std::size_t i = 0; i < kBytesPerLine; ++i) {
            line += i < row.size() ? " " + hexBytes(row.substr(i, 1)) : "   ";
        }
        lines.push_back(line + "  " + printable(row));
    }
    return lines;
}

std::vector<std::string> FramingNotes(std::string_view message, const TraceFraming& framing, Direction direction)
{
    std::vector<std::string> notes;
    if (framing.type == CommandType::Trx48) {
        notes.emplace_back(Say(kNoFraming));
        return notes;
    }
    const std::size_t fixed = framing::FixedPartOf(framing.type, framing.layout);
    if (message.size() >= framing::kPrefixBytes) {
        const std::size_t declared = framing::ReadPrefix(reinterpret_cast<const unsigned char*>(message.data()));
        notes.push_back(FillPlaceholders(Say(kPrefix), {hexBytes(message.substr(0, framing::kPrefixBytes)),
                                              std::to_string(declared),
                                              std::to_string(message.size() - framing::kPrefixBytes)}));
    }
    if (message.size() < fixed) {
        notes.push_back(FillPlaceholders(Say(kShorterThanFraming), {std::to_string(message.size()), std::to_string(fixed)}));
        return notes;
    }
    if (framing.type == CommandType::Cpcc) {
        notes.push_back(FillPlaceholders(Say(kBody), {std::to_string(message.size() - framing::kPrefixBytes)}));
        return notes;
    }
    // The prefix declares how far the message reaches; bytes beyond it are
    // no part of its trailer.
    const std::size_t declared = framing::ReadPrefix(reinterpret_cast<const unsigned char*>(message.data()));
    racalNotes(message.substr(0, std::min(message.size(), framing::kPrefixBytes + declared)), framing.layout,
               direction, notes);
    return notes;
}

std::vector<std::string> TlsRefusalLines(const TlsProblem& problem)
{
    std::string cause(CauseOf(problem.failure, ProcessLanguage()));
    if (!problem.detail.empty()) {
        cause += ": " + problem.detail;
    }
    std::vector<std::string> lines{FillPlaceholders(Say(kTlsRefused), {cause})};
    if (problem.verifyDepth >= 0) {
        lines.push_back(FillPlaceholders(Say(kVerifyError), {std::to_string(problem.verifyDepth), problem.detail}));
    }
    // The certificates are the peer's words: escaped as its bytes are.
    for (std::size_t depth = 0; depth < problem.chain.size(); ++depth) {
        const PresentedCertificate& certificate = problem.chain[depth];
        std::string names;
        for (const std::string& name : certificate.names) {
            names += (names.empty() ? "" : ", ") + name;
        }
        lines.push_back(FillPlaceholders(Say(kPresented), {std::to_string(depth), PeerTextInMessage(certificate.subject)}));
        lines.push_back(FillPlaceholders(Say(kPresentedIssuer), {PeerTextInMessage(certificate.issuer)}));
        lines.push_back(FillPlaceholders(Say(kPresentedNames), {names.empty() ? "-" : PeerTextInMessage(names)}));
        lines.push_back(FillPlaceholders(Say(kPresentedValidity), {certificate.notBefore, certificate.notAfter}));
    }
    return lines;
}

std::string TimingLine(const ExchangeTimings& timings)
{
    return FillPlaceholders(Say(kTiming), {milliseconds(timings.connect), milliseconds(timings.tlsHandshake),
                                 milliseconds(timings.firstByte), milliseconds(timings.total)});
}

std::vector<std::string> RenderTrace(const ExchangeTrace& trace, const TraceFraming& framing)
{
    std::vector<std::string> lines;
    const auto& events = trace.events();
    std::size_t lastReceived = events.size();
    std::string reply;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind == TraceEvent::Kind::Received) {
            lastReceived = i;
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TraceEvent& event = events[i];
        const std::string at = stamp(event.at - trace.begun());
        const auto put = [&](const std::string& text) { lines.push_back(at + text); };
        const auto putAll = [&](const std::vector<std::string>& texts) {
            std::for_each(texts.begin(), texts.end(), put);
        };
        switch (event.kind) {
        case TraceEvent::Kind::AddressChosen:
            put(FillPlaceholders(Say(kAddress), {event.text}));
            break;
        case TraceEvent::Kind::Connected:
            put(std::string(Say(kConnected)));
            break;
        case TraceEvent::Kind::TlsEstablished:
            if (const auto& session = trace.session()) {
                put(FillPlaceholders(Say(kTlsSession), {session->version, session->cipher}));
                if (session->peerSubject.empty() && session->peerIssuer.empty()) {
                    put(std::string(Say(kNoPeerCertificate)));
                } else {
                    put(FillPlaceholders(Say(kPeerSubject), {session->peerSubject}));
                    put(FillPlaceholders(Say(kPeerIssuer), {session->peerIssuer}));
                    put(FillPlaceholders(Say(kPeerNotAfter), {session->peerNotAfter}));
                }
            }
            break;
        case TraceEvent::Kind::TlsRefused:
            if (const auto& refusal = trace.refusal()) {
                putAll(TlsRefusalLines(*refusal));
            }
            break;
        case TraceEvent::Kind::Sent:
            put(FillPlaceholders(Say(kSent), {std::to_string(event.text.size())}));
            putAll(DumpLines(event.text));
            putAll(FramingNotes(event.text, framing, Direction::Sent));
            break;
        case TraceEvent::Kind::Received:
            put(event.text.empty() ? std::string(Say(kClosed))
                                   : FillPlaceholders(Say(kReceived), {std::to_string(event.text.size())}));
            // Offsets count from the start of the reply, over all its parts.
            putAll(DumpLines(event.text, reply.size()));
            reply += event.text;
            if (i == lastReceived && !reply.empty()) {
                putAll(FramingNotes(reply, framing, Direction::Received));
            }
            break;
        case TraceEvent::Kind::Finished:
            put(TimingLine(trace.timings()));
            break;
        }
    }
    return lines;
}

} // namespace vaultcheck::cli
