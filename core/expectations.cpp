#include "expectations.h"

#include <algorithm>
#include <cstdint>

#include "byte_escape.h"
#include "exchange.h"
#include "field_check.h"
#include "hex_text.h"
#include "language.h"
#include "suite_texts.h"

namespace vaultcheck {

namespace {

// The matcher builds a state per repetition, nested repetitions
// multiplying: a pattern whose counted repetitions could multiply past
// this is refused before it is compiled, so no pattern exhausts memory.
constexpr std::uint64_t kMostRepetitions = 100000;
constexpr std::size_t kMostPatternChars = 4096;
// The matcher reads every number in a pattern (a count, a back reference)
// into a machine word before it checks it, whether or not the pattern is
// well formed; a longer run of digits there is refused first.
constexpr std::size_t kMostNumberDigits = 6;

// Why the matcher refused a pattern, in the operator's language.
Bilingual whyRefused(std::regex_constants::error_type code)
{
    namespace rc = std::regex_constants;
    namespace words = texts::suite;
    switch (code) {
    case rc::error_collate: // also an unknown class name, in this matcher
    case rc::error_ctype:
        return words::kBadClassName;
    case rc::error_escape:
        return words::kBadEscape;
    case rc::error_backref:
        return words::kBadBackReference;
    case rc::error_brack:
        return words::kUnmatchedBracket;
    case rc::error_paren: // also a repeat with nothing before it, in this matcher
        return words::kUnmatchedParenthesis;
    case rc::error_brace:
        return words::kUnmatchedBrace;
    case rc::error_badbrace:
        return words::kBadCount;
    case rc::error_range:
        return words::kBadRange;
    case rc::error_space:
        return words::kNoMemoryToCompile;
    case rc::error_badrepeat:
        return words::kNothingToRepeat;
    case rc::error_complexity: // the polynomial matcher's refusal of \1
        return words::kNoBackReferences;
    case rc::error_stack:
        return words::kNoMemoryToMatch;
    default:
        break;
    }
    return words::kPatternNotValid;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The product of the counts of source's counted repeats, as if all were
// nested; above kMostRepetitions, kMostRepetitions + 1.
std::uint64_t repetitions(std::string_view source)
{
    std::uint64_t product = 1;
    for (std::size_t at = source.find('{'); at != std::string::npos; at = source.find('{', at + 1)) {
        std::uint64_t most = 0;
        std::uint64_t number = 0;
        std::size_t i = at + 1;
        for (; i < source.size() && (isDigit(source[i]) || source[i] == ','); ++i) {
            if (source[i] == ',') {
                number = 0;
                continue;
            }
            number = number * 10 + static_cast<std::uint64_t>(source[i] - '0');
            if (number > kMostRepetitions) {
                return kMostRepetitions + 1;
            }
            most = std::max(most, number);
        }
        if (i < source.size() && source[i] == '}' && most > 1) {
            product = std::min(product * most, kMostRepetitions + 1);
        }
    }
    return product;
}

bool referencesWithinBounds(const std::string& source)
{
    for (std::size_t at = source.find('\\'); at != std::string::npos; at = source.find('\\', at + 2)) {
        std::size_t digits = 0;
        while (at + 1 + digits < source.size() && isDigit(source[at + 1 + digits])) {
            ++digits;
        }
        if (digits > kMostNumberDigits) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<ReplyPattern> CompilePattern(const std::string& source, std::string* what)
{
    if (source.size() > kMostPatternChars || repetitions(source) > kMostRepetitions ||
        !referencesWithinBounds(source)) {
        if (what != nullptr) {
            *what = Say(texts::suite::kPatternTooLarge);
        }
        return std::nullopt;
    }
    try {
        // The polynomial matcher walks the reply once with a set of states:
        // a pattern such as (.*)*X cannot take exponential time on a long
        // reply, nor can (a|b)* recurse once per character of one until the
        // stack runs out, as the backtracking matcher does. It has no back
        // references. __polynomial is libstdc++'s own extension, not
        // standard C++: another library needs another guard here.
        return ReplyPattern{source, std::regex(source, std::regex::ECMAScript | std::regex_constants::__polynomial)};
    } catch (const std::regex_error& error) {
        if (what != nullptr) {
            *what = Say(whyRefused(error.code()));
        }
        return std::nullopt;
    }
}

std::uint64_t PatternWeight(std::string_view source)
{
    return std::max<std::uint64_t>(source.size(), 1) * repetitions(source);
}

std::string PatternQuoted(std::string_view source)
{
    constexpr std::size_t kMostQuoted = 80;
    if (source.size() <= kMostQuoted) {
        return std::string(source);
    }
    std::size_t cut = kMostQuoted;
    while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 character
    }
    return std::string(source.substr(0, cut)) + "…";
}

std::string ResponseCodeOf(std::string_view replyText)
{
    return replyText.size() >= 2 ? std::string(replyText.substr(0, 2)) : std::string();
}

std::optional<std::string> DecodedField(const DecodedReply& decoded, std::string_view name)
{
    for (const auto& [fieldName, value] : decoded.fields) {
        if (fieldName == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::string AnchoredPattern(std::string_view text)
{
    constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
    std::string out = "^";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            AppendByteEscape(out, byte, HexCase::Upper);
            continue;
        }
        if (kSpecial.find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out + "$";
}

namespace {

bool searches(const ReplyPattern& pattern, std::string_view text)
{
    return std::regex_search(text.begin(), text.end(), pattern.compiled);
}

std::string joined(const std::vector<std::string>& codes)
{
    std::string out;
    for (const auto& code : codes) {
        out += (out.empty() ? "" : ",") + code;
    }
    return out;
}

// The layout of name when it is one of the volatile fields, else nothing.
const TableField* volatileField(const VolatileFields& fields, std::string_view name)
{
    if (fields.names == nullptr || fields.layout == nullptr) {
        return nullptr;
    }
    const bool named = std::any_of(fields.names->begin(), fields.names->end(),
                                   [&](const std::string& given) { return SameFieldName(given, name); });
    return named ? FieldNamed(*fields.layout, name) : nullptr;
}

} // namespace

std::optional<ExpectationMiss> CheckReply(const Expectations& expected, CommandType type, std::string_view replyText,
                                          const DecodedReply* decoded, std::chrono::microseconds latency,
                                          std::string_view replyBody, VolatileFields volatileFields)
{
    const bool racal = type == CommandType::Racal;
    if (!expected.errorCodes.empty()) {
        const std::string code = racal ? ErrorCodeOf(replyText) : std::string();
        if (std::find(expected.errorCodes.begin(), expected.errorCodes.end(), code) == expected.errorCodes.end()) {
            return ExpectationMiss{Unmet::ErrorCode, joined(expected.errorCodes), code, {}};
        }
    }
    if (expected.responseCode) {
        const std::string code = racal ? ResponseCodeOf(replyText) : std::string();
        if (code != *expected.responseCode) {
            return ExpectationMiss{Unmet::ResponseCode, *expected.responseCode, code, {}};
        }
    }
    if (expected.reply && !searches(*expected.reply, replyText)) {
        return ExpectationMiss{Unmet::Reply, expected.reply->source, std::string(replyText), {}};
    }
    if (expected.replyBytes && replyBody != *expected.replyBytes) {
        return ExpectationMiss{Unmet::ReplyBytes, HexText(*expected.replyBytes), HexText(replyBody), {}};
    }
    for (const auto& [name, pattern] : expected.fields) {
        const std::optional<std::string> value = decoded != nullptr ? DecodedField(*decoded, name) : std::nullopt;
        if (!value) {
            return ExpectationMiss{Unmet::MissingField, pattern.source, {}, name};
        }
        // A value that changes from run to run is held to its kind and length.
        if (const TableField* field = volatileField(volatileFields, name); field != nullptr) {
            if (!FitsFieldKind(*field, *value)) {
                return ExpectationMiss{Unmet::FieldKind, DescribeKind(*field), *value, name};
            }
        } else if (!searches(pattern, *value)) {
            return ExpectationMiss{Unmet::Field, pattern.source, *value, name};
        }
    }
    // And so is one that no fields expectation names.
    if (decoded != nullptr) {
        for (const auto& [name, value] : decoded->fields) {
            const TableField* field = volatileField(volatileFields, name);
            if (field != nullptr && !FitsFieldKind(*field, value)) {
                return ExpectationMiss{Unmet::FieldKind, DescribeKind(*field), value, name};
            }
        }
    }
    if (expected.maxLatency && latency > *expected.maxLatency) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(latency).count();
        return ExpectationMiss{Unmet::Latency, std::to_string(expected.maxLatency->count()), std::to_string(ms), {}};
    }
    return std::nullopt;
}

} // namespace vaultcheck
