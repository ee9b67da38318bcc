/*
 * Takes a framed reply apart into header, response code, error code and named fields, and lists
 * them as label and value pairs. RacalMessageOf strips the framing, DecodeRacalReply cuts the
 * message by the header length and the command's layout, and DescribeDecodedReply words the result
 * in Chinese or English. A reply that ends early yields empty or shortened parts instead of an
 * error.
 */
#include "reply_decoder.h"

#include "exchange_fields.h"
#include "framing.h"
#include "texts.h"

namespace vaultcheck {

namespace {

constexpr std::size_t kCodeLength = 2;

// The length is tested before substr, which throws when its start lies past the end. A header of 4
// needs at least 6 characters. An empty expected code matches nothing.
bool answersAt(std::string_view message, std::size_t h, const std::string& expected)
{
    return !expected.empty() && message.size() >= h + kCodeLength && message.substr(h, kCodeLength) == expected;
}

} // namespace

std::string_view RacalMessageOf(std::string_view raw, int trailerLength)
{
    constexpr std::size_t kPrefix = framing::kPrefixBytes;
    const auto trailer = static_cast<std::size_t>(std::max(trailerLength, 0));
    // This also keeps the unsigned subtraction below from wrapping. The view returned points into
    // raw, which must outlive it.
    if (raw.size() <= kPrefix + trailer) {
        return {};
    }
    return raw.substr(kPrefix, raw.size() - kPrefix - trailer);
}

std::string ErrorCodeOf(std::string_view body)
{
    return std::string(framing::ErrorCodeOf(body));
}

DecodedReply DecodeRacalReply(const CommandTable& table, std::string_view request, std::string_view message, int h)
{
    DecodedReply out;
    const auto header = static_cast<std::size_t>(std::max(h, 0));
    // The request is read without a header: its first two characters are taken as the command.
    const std::string command(request.substr(0, std::min(request.size(), kCodeLength)));
    const HostCommand* known = table.command(command);
    // A response code given in the command table takes precedence over the derived one.
    const std::string expected = known != nullptr ? known->response : framing::ResponseCodeFor(command);

    out.header = std::string(message.substr(0, std::min(header, message.size())));
    const std::string_view body = message.size() > header ? message.substr(header) : std::string_view{};
    out.responseCode = std::string(body.substr(0, body.size() >= kCodeLength ? kCodeLength : 0));
    out.answersCommand = answersAt(message, header, expected);
    if (!out.answersCommand) {
        // Looks for the expected code at other header lengths, shortest first, and keeps the first
        // that fits. With ND expected and the header set to 4, "12ND00" shows "00" at 4, but ND at
        // 2, so the hint is 2.
        for (int other = 0; other <= kLengthFieldMax; ++other) {
            if (static_cast<std::size_t>(other) != header &&
                answersAt(message, static_cast<std::size_t>(other), expected)) {
                out.headerLengthHint = other;
                break;
            }
        }
    }
    out.errorCode = ErrorCodeOf(body);
    // Without an error code there is nothing to look up and no field to cut; the header, codes and
    // hint found so far are still returned.
    if (out.errorCode.empty()) {
        return out;
    }
    out.errorMeaning = table.error(out.errorCode);

    std::string_view rest = body.substr(2 * kCodeLength);
    // An error reply carries nothing after its code, whatever the layout.
    if (known != nullptr && known->fields && out.errorCode == "00") {
        for (const ReplyField& field : *known->fields) {
            // A field without a length takes all that is left. Capping at the rest keeps
            // remove_prefix in range: "ABCDEF" under two fields of 4 gives "ABCD" and "EF", and
            // later fields come out empty.
            const std::size_t take = field.length ? std::min(*field.length, rest.size()) : rest.size();
            out.fields.emplace_back(field.name, std::string(rest.substr(0, take)));
            rest.remove_prefix(take);
        }
        if (!rest.empty()) {
            out.fields.emplace_back("data", std::string(rest));
        }
    } else if (!rest.empty()) {
        out.fields.emplace_back("data", std::string(rest));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> DescribeDecodedReply(const DecodedReply& reply,
                                                                      std::string_view request, int h, bool chinese)
{
    const texts::DecodeLabels& label = chinese ? texts::kDecodeZh : texts::kDecodeEn;
    const std::string command(request.substr(0, std::min<std::size_t>(request.size(), kCodeLength)));
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back(label.header, reply.header);
    if (reply.responseCode.empty()) {
        lines.emplace_back(label.responseCode, label.tooShort);
    } else {
        const std::string verdict = reply.answersCommand
            ? texts::format(label.answers, {command})
            : texts::format(label.doesNotAnswer, {command, framing::ResponseCodeFor(command)});
        lines.emplace_back(label.responseCode, reply.responseCode + "  " + verdict);
    }
    if (!reply.errorCode.empty()) {
        // A null meaning is a code the table does not know; the code itself is still shown beside
        // the label.
        const std::string meaning = reply.errorMeaning == nullptr ? label.unknownError
            : chinese                                             ? reply.errorMeaning->zh
                                                                  : reply.errorMeaning->en;
        lines.emplace_back(label.errorCode, reply.errorCode + "  " + meaning);
    }
    lines.insert(lines.end(), reply.fields.begin(), reply.fields.end());
    if (reply.headerLengthHint) {
        lines.emplace_back(
            label.headerLength,
            texts::format(label.headerHint, {std::to_string(*reply.headerLengthHint), std::to_string(h)}));
    }
    return lines;
}

} // namespace vaultcheck
