/*
 * Splits a RACAL reply into header, response code, error code and fields, and keeps count of the
 * characters it lacks. The command's entry in the table gives the expected response code and the
 * field layout; the layout is followed only for error code 00. Fields are taken one after another
 * from the front of what is left, so each length depends on those before it. Short input is not
 * refused: what came is returned together with what is missing or cut.
 */
#include "reply_decoder.h"

#include <algorithm>

#include "exchange.h"
#include "exchange_fields.h"
#include "field_check.h"
#include "framing.h"
#include "hex_text.h"

namespace vaultcheck {

namespace {

constexpr std::size_t kCodeLength = 2;

// The size is checked before substr, which throws when the start lies past the end.
bool answersAt(std::string_view message, std::size_t h, const std::string& expected)
{
    return !expected.empty() && message.size() >= h + kCodeLength && message.substr(h, kCodeLength) == expected;
}

} // namespace

std::string_view RacalMessageOf(std::string_view raw, int trailerLength)
{
    constexpr std::size_t kPrefix = framing::kPrefixBytes;
    const auto trailer = static_cast<std::size_t>(std::max(trailerLength, 0));
    // Keeps the subtraction below from wrapping round. With a 2-byte prefix and a trailer of 1, 3
    // raw bytes give an empty message and 10 give the 7 bytes from offset 2.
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
    const std::string command(request.substr(0, std::min(request.size(), kCodeLength)));
    const HostCommand* known = table.command(command);
    // A command the table does not know can still be checked, against the code framing derives
    // from it.
    const std::string expected = known != nullptr ? known->response : framing::ResponseCodeFor(command);

    out.header = std::string(message.substr(0, std::min(header, message.size())));
    const std::string_view body = message.size() > header ? message.substr(header) : std::string_view{};
    out.responseCode = std::string(body.substr(0, body.size() >= kCodeLength ? kCodeLength : 0));
    out.answersCommand = answersAt(message, header, expected);
    if (!out.answersCommand) {
        // Counting up from 0 makes the first hit the smallest length. It is only a hint: the
        // decoding below goes on with the header length that was set.
        for (int other = 0; other <= kLengthFieldMax; ++other) {
            if (static_cast<std::size_t>(other) != header &&
                answersAt(message, static_cast<std::size_t>(other), expected)) {
                out.headerLengthHint = other;
                break;
            }
        }
    }
    out.errorCode = ErrorCodeOf(body);
    if (out.errorCode.empty()) {
        // Counts the lacking header characters and the rest of the two codes. With a header of 4,
        // a message of 3 lacks 1 + 4 = 5, and a message of 7 has a body of 3 and lacks 1.
        out.shortBy = header - out.header.size() + 2 * kCodeLength - body.size();
        return out;
    }
    out.errorMeaning = table.error(out.errorCode);

    std::string_view rest = body.substr(2 * kCodeLength);
    // An error reply carries nothing after its code, whatever the layout.
    if (known != nullptr && known->fields && out.errorCode == "00") {
        const std::vector<ReplyField>& layout = *known->fields;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            const ReplyField& field = layout[i];
            // The fixed fields after this one, which a value to the end and
            // an optional field leave room for.
            std::size_t tail = 0;
            for (std::size_t j = i + 1; j < layout.size(); ++j) {
                tail += layout[j].extent == Extent::Fixed ? layout[j].length : 0;
            }
            // An optional field counts as absent when what is left is no more than the later fixed
            // fields need. With a tail of 16 and 16 characters left it is skipped; taking it would
            // eat into those fields.
            if (field.optional && rest.size() <= tail) {
                continue;
            }
            std::size_t wanted = field.length;
            if (field.extent == Extent::ByTag) {
                // At least 1, so that a key with no length to be had still takes a character, or
                // counts as one lacking when nothing is left.
                wanted = std::max<std::size_t>(KeyLengthAt(field, rest), 1);
            } else if (field.extent != Extent::Fixed) {
                // The field takes all but the tail: with 20 characters left and a tail of 16 it
                // gets 4. With no more than the tail left it still asks for 1.
                wanted = rest.size() > tail ? rest.size() - tail : 1;
            }
            if (rest.empty()) {
                out.missing.push_back(field.name);
                out.shortBy += wanted;
                continue;
            }
            const std::size_t take = std::min(wanted, rest.size());
            out.fields.emplace_back(field.name, std::string(rest.substr(0, take)));
            // A field that wants 32 with 20 left keeps those 20 as its value and adds 12 to
            // shortBy. Nothing is left after it, so later fields that are not optional end up in
            // missing.
            if (take < wanted) {
                out.cut = DecodedReply::Cut{field.name, wanted};
                out.shortBy += wanted - take;
            }
            rest.remove_prefix(take);
        }
        // Characters beyond the layout are kept under the name "data", so a reply longer than the
        // table expects loses nothing.
        if (!rest.empty()) {
            out.fields.emplace_back("data", std::string(rest));
        }
    } else if (!rest.empty()) {
        out.fields.emplace_back("data", std::string(rest));
    }
    return out;
}

std::string_view CommandCodeOf(std::string_view request)
{
    return request.substr(0, std::min(request.size(), kCodeLength));
}

// Accepts 0x20 to 0x7E, so tabs and line breaks fail; an empty text passes.
bool PrintsAsIs(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b < 0x7F;
    });
}

} // namespace vaultcheck
