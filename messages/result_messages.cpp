/*
 * Chooses the text for an exchange's result by its outcome, and for a failed exchange also by the
 * step that failed. The templates are filled with byte counts, headers or a TLS cause; a refusal
 * passes through in its own words.
 */
#include "result_messages.h"

#include "language.h"
#include "decoded_reply_messages.h"

namespace vaultcheck {

std::string ByteCount(std::size_t count, Language language)
{
    std::string text = std::to_string(count);
    if (language == Language::Chinese) {
        return text;
    }
    // English carries the unit and its plural: 1 gives "1 byte", 0 gives "0 bytes".
    return text + (count == 1 ? " byte" : " bytes");
}

std::string TlsFailureMessage(const TlsProblem& problem, Language language)
{
    // This text stands alone: neither the connect failure's words nor the detail are added.
    if (problem.failure == TlsFailure::NotBuilt) {
        return std::string(In(language, texts::kTlsNotBuilt));
    }
    std::string cause(CauseOf(problem.failure, language));
    if (!problem.detail.empty()) {
        cause += ": ";
        cause += problem.detail;
    }
    // The whole connect sentence fills %1, giving "Connecting to the HSM failed. (TLS: cause:
    // detail)" in English.
    return texts::FillPlaceholders(In(language, texts::kTlsConnectFailed), {In(language, texts::kConnectFailed), cause});
}

std::string MessageOf(const ExchangeResult& result, Language language)
{
    const ReplyVerdict& verdict = result.verdict;
    switch (result.outcome) {
    case Outcome::Refused:
        return result.refusal;
    case Outcome::ConnectFailed:
    case Outcome::NoLocalSocket:
        return result.tls ? TlsFailureMessage(*result.tls, language) : std::string(In(language, texts::kConnectFailed));
    case Outcome::ExchangeFailed:
        switch (result.step) {
        case FailedStep::Send:
            return std::string(In(language, texts::kSendFailed));
        case FailedStep::ClosedWithoutReply:
            return std::string(In(language, texts::kNoReply));
        case FailedStep::None:
        case FailedStep::Connect:
        case FailedStep::Read:
            break;
        }
        // Steps other than Send and ClosedWithoutReply share the read failure's words.
        return std::string(In(language, texts::kReadFailed));
    case Outcome::ReplyTooShort:
        return texts::FillPlaceholders(In(language, texts::kReplyTooShort),
                             {ByteCount(static_cast<std::size_t>(result.replyBytes), language), ByteCount(verdict.needed, language), result.replyText});
    case Outcome::ReplyIncomplete:
        return texts::FillPlaceholders(In(language, texts::kReplyIncomplete),
                             {ByteCount(verdict.declared, language), ByteCount(verdict.arrived, language)});
    case Outcome::Reply:
        // With 10 bytes declared and 12 arrived, the note tells of 2 bytes beyond the 10.
        if (verdict.arrived > verdict.declared) {
            return texts::FillPlaceholders(
                In(language, texts::kReplyExtra),
                {ByteCount(verdict.declared, language), ByteCount(verdict.arrived - verdict.declared, language)});
        }
        return {};
    case Outcome::HeaderNotEchoed: {
        // The sent header must stay first: the placeholders are numbered, and the Chinese text
        // names %2 before %1.
        return texts::FillPlaceholders(In(language, texts::kHeaderNotEchoed), {"“" + ShownHeader(result.sentHeader, language) + "”",
                                                            "“" + ShownHeader(result.replyHeader, language) + "”"});
    }
    }
    // Reached only by an outcome value that has no case above.
    return {};
}

} // namespace vaultcheck
