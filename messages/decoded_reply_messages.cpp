/*
 * Turns a decoded reply into label and value pairs, in the order they are shown: header, response
 * code, error code, the decoded fields, then any shortfall and header length hint. Absent parts
 * get a line saying so or are left out, so a truncated reply still yields a readable list. Header
 * bytes that do not print are shown as hex.
 */
#include "decoded_reply_messages.h"

#include "decode_texts.h"
#include "exchange.h"
#include "field_rules.h"
#include "framing.h"

namespace vaultcheck {

std::vector<std::pair<std::string, std::string>> DescribeDecodedReply(const DecodedReply& reply,
                                                                      std::string_view request, int h,
                                                                      Language language)
{
    namespace label = texts::decode;
    // Arguments are views, so temporaries such as std::to_string's live only until the full
    // expression ends; the result is an owned string.
    const auto say = [language](const Bilingual& text, std::initializer_list<std::string_view> args = {}) {
        return vaultcheck::FillPlaceholders(In(language, text), args);
    };
    const std::string command(CommandCodeOf(request));
    std::vector<std::pair<std::string, std::string>> lines;
    // Never raw bytes that do not print: a NUL header reads as hex.
    lines.emplace_back(say(label::kHeader), ShownHeader(reply.header, language));
    if (reply.responseCode.empty()) {
        lines.emplace_back(say(label::kResponseCode), say(label::kTooShort));
    } else {
        const std::string verdict = reply.answersCommand
            ? say(label::kAnswers, {command})
            : say(label::kDoesNotAnswer, {command, framing::ResponseCodeFor(command)});
        lines.emplace_back(say(label::kResponseCode), reply.responseCode + "  " + verdict);
    }
    if (!reply.errorCode.empty()) {
        // A null meaning marks a code without a known text; the code itself is still shown.
        const std::string meaning = reply.errorMeaning == nullptr
            ? say(label::kUnknownError)
            : std::string(In(language, {reply.errorMeaning->zh, reply.errorMeaning->en}));
        lines.emplace_back(say(label::kErrorCode), reply.errorCode + "  " + meaning);
    } else if (!reply.responseCode.empty()) {
        // Said only when a response code came, since a reply too short for one has already been
        // reported so.
        lines.emplace_back(say(label::kErrorCode), say(label::kNoErrorCode));
    }
    lines.insert(lines.end(), reply.fields.begin(), reply.fields.end());
    if (reply.cut) {
        // The cut value is taken to be the last line so far, so this must directly follow the
        // insertion of the fields. Five characters of a 16-character field read "ABCDE  (cut: 5 of
        // 16 characters)".
        std::string& value = lines.back().second;
        value = say(label::kCutValue, {value, std::to_string(value.size()), std::to_string(reply.cut->length)});
    }
    if (!reply.complete()) {
        // Builds one line from up to three parts, such as "short of its layout by 11 characters;
        // missing: X, Y; cut: Z".
        std::string shortness = say(label::kShortBy, {std::to_string(reply.shortBy)});
        if (!reply.missing.empty()) {
            std::string names;
            for (const std::string& name : reply.missing) {
                names += (names.empty() ? "" : ", ") + name;
            }
            shortness += say(label::kMissing, {names});
        }
        if (reply.cut) {
            shortness += say(label::kCut, {reply.cut->name});
        }
        lines.emplace_back(say(label::kReplyLength), shortness);
    }
    if (reply.headerLengthHint) {
        lines.emplace_back(say(label::kHeaderLength),
                           say(label::kHeaderHint, {std::to_string(*reply.headerLengthHint), std::to_string(h)}));
    }
    return lines;
}

std::string ShownHeader(const std::string& header, Language language)
{
    return PrintsAsIs(header) ? header : vaultcheck::FillPlaceholders(In(language, texts::decode::kHex), {HexText(header)});
}

} // namespace vaultcheck
