/*
 * Builds the bytes to send for a request, or gives the reason for refusing it. RACAL text is
 * copied as it stands between header and trailer, behind a length prefix; for the other types the
 * request is hex digits that are packed into bytes, with a prefix for CPCC only. Sizes and ranges
 * are checked before the bytes that depend on them are written. A refusal can leave the frame
 * cleared, so it is meant for sending only when none is returned.
 */
#include "request_frame.h"

#include <cstring>
#include <string>

#include "cryptolink.h"
#include "framing.h"
#include "hex_digits.h"
#include "language.h"
#include "prompts.h"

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
            // The position counts from 1 and includes separators, so it matches the text as typed:
            // in "12 G4" the G is character 4.
            return Refusal{texts::FillPlaceholders(Say(texts::kNotHexDigit), {std::to_string(i + 1)})};
        }
        digits += request[i];
    }
    // Two digits make one byte. Only the digits are counted, so spaces and line breaks do not
    // change the result.
    if (digits.size() % 2 != 0) {
        return Refusal{texts::FillPlaceholders(Say(texts::kOddHexDigits), {std::to_string(digits.size())})};
    }
    return std::nullopt;
}

} // namespace

// The length must match exactly, as nothing is padded or cut. It must not be negative, since the
// cast would make it huge; BuildRequestFrame checks the range first.
std::optional<Refusal> CheckFillText(FillPart part, std::string_view text, std::int32_t length)
{
    if (text.size() == static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    const Bilingual& prompt = part == FillPart::Header ? texts::kHeaderTextLength : texts::kTrailerTextLength;
    return Refusal{texts::FillPlaceholders(Say(prompt), {std::to_string(length), std::to_string(text.size())})};
}

std::optional<Refusal> BuildRequestFrame(CommandType type, std::string_view request, std::int32_t h, std::int32_t t,
                                         RequestFrame& frame, RacalFill fill)
{
    // The dialog never hands over what its fields refuse; other callers may.
    const FieldRule& header = RuleOf(Field::HeaderLength);
    const FieldRule& trailer = RuleOf(Field::TrailerLength);
    // Comes before the frame is touched, so a request that is too long leaves the caller's frame
    // as it was.
    if (auto refusal = fieldrules::CheckMaxChars(request.size(), static_cast<std::size_t>(kRequestMaxChars))) {
        return refusal;
    }
    // Clears what an earlier request left behind. The header and trailer areas rely on this,
    // because nothing is written there when no fill is given.
    frame = RequestFrame{};
    if (type == CommandType::Racal) {
        // The casts and offsets below need h and t within their ranges; a negative one would place
        // the request before its area.
        if (auto refusal = fieldrules::CheckRange(h, header.low, header.high)) {
            return refusal;
        }
        if (auto refusal = fieldrules::CheckRange(t, trailer.low, trailer.high)) {
            return refusal;
        }
        // None given is NUL bytes.
        if (!fill.header.empty()) {
            if (auto refusal = CheckFillText(FillPart::Header, fill.header, h)) {
                return refusal;
            }
        }
        if (!fill.trailer.empty()) {
            if (auto refusal = CheckFillText(FillPart::Trailer, fill.trailer, t)) {
                return refusal;
            }
        }
        const auto length = static_cast<std::int32_t>(request.size());
        // The prefix does not count itself. A request of 10 with a header of 4 and a trailer of 1
        // declares 15, and the frame is 17 bytes long.
        framing::WritePrefix(frame.bytes.data(), static_cast<std::size_t>(length + h + t));
        // Empty texts may have no storage at all: nothing is copied from them.
        const auto place = [&frame](std::size_t at, std::string_view text) {
            if (!text.empty()) {
                std::memcpy(frame.bytes.data() + at, text.data(), text.size());
            }
        };
        place(kPrefixBytes, fill.header);
        place(kPrefixBytes + static_cast<std::size_t>(h), request);
        // The trailer follows the request directly, so its place moves with the request's length.
        place(kPrefixBytes + static_cast<std::size_t>(h + length), fill.trailer);
        frame.length = kPrefixBytes + length + h + t;
        return std::nullopt;
    }

    std::string digits;
    if (auto refusal = hexDigitsOf(request, digits)) {
        return refusal;
    }
    // This counts digits, not bytes, hence the halving below. For CPCC, 32 digits become 16 bytes
    // from offset 2 on, the prefix declares 16 and the frame is 18 long; TRX48 has no prefix, so
    // its frame is 16.
    const auto count = static_cast<std::int32_t>(digits.size());
    const std::int32_t offset = type == CommandType::Cpcc ? kPrefixBytes : 0;
    str2hex(digits.data(), frame.bytes.data() + offset, count);
    if (type == CommandType::Cpcc) {
        framing::WritePrefix(frame.bytes.data(), static_cast<std::size_t>(count / 2));
    }
    frame.length = offset + count / 2;
    return std::nullopt;
}

} // namespace vaultcheck
