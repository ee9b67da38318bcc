#include "cause_messages.h"

#include <string_view>

#include "result_messages.h"

namespace vaultcheck {

namespace {

using cryptolink::net::Cause;

// A length prefix this much larger than what came is no slow reply: the
// port does not frame its replies that way.
constexpr std::int64_t kFarLarger = 8;

std::string secondsText(std::chrono::milliseconds waited)
{
    const auto ms = waited.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        text += "." + fraction;
    }
    return text;
}

// Where it went: the target as given, and the address tried when that
// says more.
CauseMessage placeOf(const ExchangeResult& result)
{
    if (result.peer.empty() || result.peer == result.target) {
        return {result.target, result.target};
    }
    return {result.target + "（" + result.peer + "）", result.target + " (" + result.peer + ")"};
}

// A TLS record's first bytes: an alert or handshake of TLS 1.0 to 1.3.
bool looksLikeTls(const std::string& raw)
{
    return raw.size() >= 3 && (raw[0] == '\x15' || raw[0] == '\x16') && raw[1] == '\x03' &&
        static_cast<unsigned char>(raw[2]) <= 0x04;
}

} // namespace

CauseMessage CauseWords(const cryptolink::net::Failure& failure, std::chrono::milliseconds waited)
{
    switch (failure.cause) {
    case Cause::Refused:
        return {"连接被拒绝", "connection refused"};
    case Cause::TimedOut: {
        const CauseMessage words = waited.count() > 0
            ? CauseMessage{"等待" + secondsText(waited) + "秒后超时", "timed out after " + secondsText(waited) + " s"}
            : CauseMessage{"超时", "timed out"};
        // A name that did not resolve in time was never connected to.
        if (failure.atLookUp) {
            return {"名称解析" + words.zh, "the look-up of the name " + words.en};
        }
        return words;
    }
    case Cause::NoRoute:
        return {"没有到达该主机的路由", "no route to host"};
    case Cause::NameNotFound:
        return {"找不到这个名称", "name not found"};
    case Cause::Reset:
        return {"连接被对方重置", "connection reset by peer"};
    case Cause::NoSocket:
        return {"本机没有可用的套接字：" + failure.detail, "no local socket: " + failure.detail};
    case Cause::None:
    case Cause::Other:
        break;
    }
    return {failure.detail, failure.detail};
}

std::optional<CauseMessage> CauseMessageOf(const ExchangeResult& result, bool overTls)
{
    const bool known = result.failure.cause != Cause::None && !result.target.empty();
    switch (result.outcome) {
    case Outcome::ConnectFailed:
    case Outcome::NoLocalSocket: {
        if (result.tls) {
            const TlsProblem& tls = *result.tls;
            // A plain port answers a ClientHello with bytes that are no TLS
            // record, or waits for more of a frame and says nothing.
            const bool plainPort = tls.failure == TlsFailure::HandshakeRefused &&
                (tls.detail.find("wrong version number") != std::string::npos ||
                 tls.detail.find("packet length too long") != std::string::npos ||
                 tls.detail.find("record layer failure") != std::string::npos ||
                 tls.detail.find("no handshake within") != std::string::npos ||
                 tls.detail.find("unexpected eof") != std::string::npos ||
                 tls.detail.find("end of stream") != std::string::npos);
            if (!plainPort) {
                // Named with where it went, the cause's English name kept.
                if (result.target.empty() || tls.failure == TlsFailure::NotBuilt) {
                    return std::nullopt;
                }
                const CauseMessage place = placeOf(result);
                const auto withDetail = [&](Language language) {
                    std::string cause(CauseOf(tls.failure, language));
                    return tls.detail.empty() ? cause : cause + (language == Language::Chinese ? "：" : ": ") + tls.detail;
                };
                return CauseMessage{std::string(texts::kConnectFailed.zh) + "（" + place.zh + "，TLS：" +
                                        withDetail(Language::Chinese) + "）",
                                    "cannot connect to the HSM at " + place.en + " (TLS: " +
                                        withDetail(Language::English) + ")"};
            }
            std::string cause(CauseOf(tls.failure));
            if (!tls.detail.empty()) {
                cause += ": " + tls.detail;
            }
            const std::string where = result.target.empty() ? std::string() : " at " + result.target;
            return CauseMessage{TlsFailureMessage(tls, Language::Chinese) + "这是TLS端口吗？",
                                "cannot connect to the HSM" + where + " over TLS (" + cause +
                                    "): is this a TLS port?"};
        }
        if (!known) {
            return std::nullopt;
        }
        const CauseMessage place = placeOf(result);
        const CauseMessage cause = CauseWords(result.failure, result.waited);
        return CauseMessage{std::string(texts::kConnectFailed.zh) + "（" + place.zh + "：" + cause.zh + "）",
                            "cannot connect to the HSM at " + place.en + ": " + cause.en};
    }
    case Outcome::ExchangeFailed: {
        if (result.step == FailedStep::ClosedWithoutReply && !overTls && !result.target.empty()) {
            // What a TLS port does with bytes that are no TLS.
            return CauseMessage{std::string(texts::kNoReply.zh) + "（如果这是TLS端口，请用--tls）",
                                "the HSM at " + result.target +
                                    " closed the connection without a reply (if this is a TLS port, use --tls)"};
        }
        if (!known || (result.step != FailedStep::Read && result.step != FailedStep::Send)) {
            return std::nullopt;
        }
        const CauseMessage place = placeOf(result);
        const CauseMessage cause = CauseWords(result.failure, result.waited);
        if (result.step == FailedStep::Send) {
            return CauseMessage{std::string(texts::kSendFailed.zh) + "（" + place.zh + "：" + cause.zh + "）",
                                "cannot send the request to the HSM at " + place.en + ": " + cause.en};
        }
        return CauseMessage{std::string(texts::kReadFailed.zh) + "（" + place.zh + "：" + cause.zh + "）",
                            "no reply from the HSM at " + place.en + ": " + cause.en};
    }
    case Outcome::Reply:
    case Outcome::ReplyTooShort:
    case Outcome::ReplyIncomplete: {
        const std::string base = MessageOf(result, Language::Chinese);
        if (!overTls && looksLikeTls(result.raw)) {
            return CauseMessage{base + "（应答是TLS记录：这是TLS端口吗？请用--tls）",
                                "the reply (" + std::to_string(result.raw.size()) +
                                    " bytes) is a TLS record: is this a TLS port? Use --tls"};
        }
        const ReplyVerdict& verdict = result.verdict;
        if (result.outcome == Outcome::ReplyIncomplete &&
            static_cast<std::int64_t>(verdict.declared) > kFarLarger * static_cast<std::int64_t>(verdict.arrived)) {
            return CauseMessage{base + "长度前缀远大于收到的字节数：这是TRX48端口吗？",
                                "reply incomplete: its length prefix declares " + std::to_string(verdict.declared) +
                                    " bytes, only " + std::to_string(verdict.arrived) +
                                    " arrived. Is this a TRX48 port?"};
        }
        return std::nullopt;
    }
    case Outcome::Refused:
    case Outcome::HeaderNotEchoed:
        break;
    }
    return std::nullopt;
}

std::string ExchangeMessage(const ExchangeResult& result, Language language)
{
    if (const auto caused = CauseMessageOf(result, result.overTls)) {
        return std::string(In(language, caused->pair()));
    }
    return MessageOf(result, language);
}

std::string LoadFailureMessage(Outcome outcome, std::string_view cause, const std::string& target,
                               const ExchangeLimits& limits, bool overTls, Language language)
{
    ExchangeResult failed;
    failed.outcome = outcome;
    failed.target = target;
    failed.overTls = overTls;
    if (outcome == Outcome::ExchangeFailed && cause == "closed") {
        failed.step = FailedStep::ClosedWithoutReply;
        return ExchangeMessage(failed, language);
    }
    // No socket of one's own is said by its outcome already.
    constexpr Cause kSystemCauses[] = {Cause::Refused, Cause::TimedOut, Cause::NoRoute, Cause::NameNotFound,
                                       Cause::Reset};
    for (const Cause known : kSystemCauses) {
        if (cryptolink::net::CauseName(known) != cause) {
            continue;
        }
        failed.failure.cause = known;
        const bool connecting = outcome != Outcome::ExchangeFailed;
        failed.step = connecting ? FailedStep::Connect : FailedStep::Read;
        if (known == Cause::TimedOut) {
            failed.waited = connecting ? limits.connect : limits.reply;
        }
        return ExchangeMessage(failed, language);
    }
    return {};
}

} // namespace vaultcheck
