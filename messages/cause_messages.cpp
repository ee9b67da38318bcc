/*
 * Words a failed or odd exchange in Chinese and English at once, adding the place and likely cause
 * where the result supports them. CauseMessageOf chooses by outcome, then by TLS problem, failed
 * step or the reply's first bytes, and yields nothing when it has no more to say, whereupon
 * ExchangeMessage falls back to MessageOf. LoadFailureMessage starts from a cause's name alone: it
 * rebuilds a result from it and sends that down the same path, so both routes share their wording.
 * No state is kept between calls.
 */
#include "cause_messages.h"

#include <string_view>

#include "cause_texts.h"
#include "field_rules.h"
#include "result_messages.h"

namespace vaultcheck {

namespace {

using cryptolink::net::Cause;
namespace words = texts::cause;

// text in both languages, each with its own particulars filled in.
CauseMessage both(const Bilingual& text, std::initializer_list<std::string_view> zh,
                  std::initializer_list<std::string_view> en)
{
    return {vaultcheck::FillPlaceholders(text.zh, zh), vaultcheck::FillPlaceholders(text.en, en)};
}

// text in both languages with the same particulars.
CauseMessage both(const Bilingual& text, std::initializer_list<std::string_view> args = {})
{
    return both(text, args, args);
}

// A length prefix this much larger than what came is no slow reply: the
// port does not frame its replies that way.
constexpr std::int64_t kFarLarger = 8;

// Milliseconds as seconds without trailing zeros: 2000 gives "2", 1500 gives "1.5", 50 gives
// "0.05". Expects no negative value; CauseWords asks only when waited is above zero.
std::string secondsText(std::chrono::milliseconds waited)
{
    const auto ms = waited.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        // Adding 1000 keeps the leading zeros: 50 becomes "1050", then "050". The loop below must
        // meet a digit other than zero, since a remainder of zero never gets here.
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
    return both(words::kPlaceWithPeer, {result.target, result.peer});
}

// A TLS record's first bytes: an alert or handshake of TLS 1.0 to 1.3.
bool looksLikeTls(const std::string& raw)
{
    // The cast matters where char is signed: a byte of 0x80 or more would compare as negative and
    // pass the upper bound.
    return raw.size() >= 3 && (raw[0] == '\x15' || raw[0] == '\x16') && raw[1] == '\x03' &&
        static_cast<unsigned char>(raw[2]) <= 0x04;
}

} // namespace

CauseMessage CauseWords(const cryptolink::net::Failure& failure, std::chrono::milliseconds waited)
{
    switch (failure.cause) {
    case Cause::Refused:
        return both(words::kRefused);
    case Cause::TimedOut: {
        const CauseMessage timedOut =
            waited.count() > 0 ? both(words::kTimedOutAfter, {secondsText(waited)}) : both(words::kTimedOut);
        // A name that did not resolve in time was never connected to.
        if (failure.atLookUp) {
            // The timeout phrase is already worded per language, so each language gets its own
            // list here.
            return both(words::kLookUpTimedOut, {timedOut.zh}, {timedOut.en});
        }
        return timedOut;
    }
    case Cause::NoRoute:
        return both(words::kNoRoute);
    case Cause::NameNotFound:
        return both(words::kNameNotFound);
    case Cause::Reset:
        return both(words::kReset);
    case Cause::NoSocket:
        return both(words::kNoSocket, {failure.detail});
    case Cause::None:
    case Cause::Other:
        break;
    }
    // The system's detail has no translation and stands the same in both languages.
    return {failure.detail, failure.detail};
}

std::optional<CauseMessage> CauseMessageOf(const ExchangeResult& result, bool overTls)
{
    // A system cause is worded only together with the place it happened at, so both must be there.
    const bool known = result.failure.cause != Cause::None && !result.target.empty();
    switch (result.outcome) {
    case Outcome::ConnectFailed:
    case Outcome::NoLocalSocket: {
        // Looked at before known, because a TLS problem is worded from its own fields and needs no
        // system cause.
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
                    // Nothing here leaves the wording to MessageOf.
                    return std::nullopt;
                }
                const CauseMessage place = placeOf(result);
                const auto withDetail = [&](Language language) {
                    const std::string cause(CauseOf(tls.failure, language));
                    return tls.detail.empty()
                        ? cause
                        : vaultcheck::FillPlaceholders(In(language, words::kTlsCauseWithDetail), {cause, tls.detail});
                };
                // The strings withDetail returns are temporaries read through string_view; they
                // last until both has built its own text.
                return both(words::kTlsConnectFailedAt, {place.zh, withDetail(Language::Chinese)},
                            {place.en, withDetail(Language::English)});
            }
            std::string cause(CauseOf(tls.failure, Language::English));
            if (!tls.detail.empty()) {
                cause += ": " + tls.detail;
            }
            // The lists differ by language: Chinese takes the whole TLS failure message, English
            // the cause with its detail and then the target. A change to either text's
            // placeholders must follow its own list.
            return both(result.target.empty() ? words::kPlainPortOverTls : words::kPlainPortOverTlsAt,
                        {TlsFailureMessage(tls, Language::Chinese)}, {cause, result.target});
        }
        if (!known) {
            return std::nullopt;
        }
        const CauseMessage place = placeOf(result);
        const CauseMessage cause = CauseWords(result.failure, result.waited);
        return both(words::kConnectFailedAt, {place.zh, cause.zh}, {place.en, cause.en});
    }
    case Outcome::ExchangeFailed: {
        if (result.step == FailedStep::ClosedWithoutReply && !overTls && !result.target.empty()) {
            // What a TLS port does with bytes that are no TLS.
            return both(words::kClosedMaybeTls, {result.target});
        }
        // A close without reply over TLS, or with no target, also ends here, as its step is
        // neither Read nor Send.
        if (!known || (result.step != FailedStep::Read && result.step != FailedStep::Send)) {
            return std::nullopt;
        }
        const CauseMessage place = placeOf(result);
        const CauseMessage cause = CauseWords(result.failure, result.waited);
        return both(result.step == FailedStep::Send ? words::kSendFailedAt : words::kReadFailedAt,
                    {place.zh, cause.zh}, {place.en, cause.en});
    }
    case Outcome::Reply:
    case Outcome::ReplyTooShort:
    case Outcome::ReplyIncomplete: {
        const std::string base = MessageOf(result, Language::Chinese);
        // Tested before the length prefix, since TLS bytes can pass for a huge one: 0x15 0x03 read
        // as a two-byte big-endian length is 5379.
        if (!overTls && looksLikeTls(result.raw)) {
            return both(words::kReplyIsTls, {base}, {std::string(), std::to_string(result.raw.size())});
        }
        const ReplyVerdict& verdict = result.verdict;
        // Strictly more than eight times: with 10 bytes arrived, 80 declared is still taken for a
        // slow reply and 81 is not. With none arrived, any declared length above zero qualifies.
        if (result.outcome == Outcome::ReplyIncomplete &&
            static_cast<std::int64_t>(verdict.declared) > kFarLarger * static_cast<std::int64_t>(verdict.arrived)) {
            return both(words::kFarLargerPrefix, {std::to_string(verdict.declared), std::to_string(verdict.arrived)});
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

// Gives an empty string when the cause's name matches none of those handled here.
std::string LoadFailureMessage(Outcome outcome, std::string_view cause, const std::string& target,
                               const ExchangeLimits& limits, bool overTls, Language language)
{
    ExchangeResult failed;
    failed.outcome = outcome;
    failed.target = target;
    failed.overTls = overTls;
    // "closed" is a step rather than a system cause, so it is matched before the table, and only
    // for a failed exchange.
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
        // The name alone does not tell a send from a read, so a failed exchange counts as Read;
        // with neither step set, CauseMessageOf would drop the cause.
        failed.step = connecting ? FailedStep::Connect : FailedStep::Read;
        if (known == Cause::TimedOut) {
            // The time actually waited is not passed in, so the limit that ran out stands for it:
            // a connect limit of 1500 ms is worded as "1.5".
            failed.waited = connecting ? limits.connect : limits.reply;
        }
        return ExchangeMessage(failed, language);
    }
    return {};
}

} // namespace vaultcheck
