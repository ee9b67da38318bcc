#include "result_messages.h"

#include "language.h"
#include "reply_decoder.h"

namespace vaultcheck {

std::string TlsFailureMessage(const TlsProblem& problem)
{
    if (problem.failure == TlsFailure::NotBuilt) {
        return texts::kTlsNotBuilt;
    }
    std::string cause(CauseOf(problem.failure));
    if (!problem.detail.empty()) {
        cause += ": ";
        cause += problem.detail;
    }
    return texts::format(texts::kTlsConnectFailed, {texts::kConnectFailed, cause});
}

std::string MessageOf(const ExchangeResult& result)
{
    const ReplyVerdict& verdict = result.verdict;
    switch (result.outcome) {
    case Outcome::Refused:
        return result.refusal;
    case Outcome::ConnectFailed:
    case Outcome::NoLocalSocket:
        return result.tls ? TlsFailureMessage(*result.tls) : texts::kConnectFailed;
    case Outcome::ExchangeFailed:
        switch (result.step) {
        case FailedStep::Send:
            return texts::kSendFailed;
        case FailedStep::ClosedWithoutReply:
            return texts::kNoReply;
        case FailedStep::None:
        case FailedStep::Connect:
        case FailedStep::Read:
            break;
        }
        return texts::kReadFailed;
    case Outcome::ReplyTooShort:
        return texts::format(texts::kReplyTooShort,
                             {std::to_string(result.replyBytes), std::to_string(verdict.needed), result.replyText});
    case Outcome::ReplyIncomplete:
        return texts::format(texts::kReplyIncomplete,
                             {std::to_string(verdict.declared), std::to_string(verdict.arrived)});
    case Outcome::Reply:
        if (verdict.arrived > verdict.declared) {
            return texts::format(
                texts::kReplyExtra,
                {std::to_string(verdict.declared), std::to_string(verdict.arrived - verdict.declared)});
        }
        return {};
    case Outcome::HeaderNotEchoed: {
        const bool chinese = ProcessLanguage() == Language::Chinese;
        return texts::format(Say(texts::kHeaderNotEchoed), {"“" + ShownHeader(result.sentHeader, chinese) + "”",
                                                            "“" + ShownHeader(result.replyHeader, chinese) + "”"});
    }
    }
    return {};
}

} // namespace vaultcheck
