// The integer field reader against a model built another way: trim, match
// the shape, then let strtoll count and clamp.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "exchange_fields.h"

namespace {

std::optional<int32_t> model(std::string text)
{
    // Cut before trimming, so leading blanks use up part of the 31 characters that count.
    text = text.substr(0, 31);
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    const std::string core = text.substr(begin, end - begin);
    const std::size_t digitsFrom = !core.empty() && (core[0] == '+' || core[0] == '-') ? 1 : 0;
    // True for an empty or all-blank field (0 and 0) and for a sign alone (1 and 1).
    if (core.size() == digitsFrom) {
        return std::nullopt;
    }
    for (std::size_t i = digitsFrom; i < core.size(); ++i) {
        if (core[i] < '0' || core[i] > '9') {
            return std::nullopt;
        }
    }
    errno = 0;
    long long value = std::strtoll(core.c_str(), nullptr, 10);
    // A zero must start with the digit itself: "0" and "000" read as 0, while "+0" and "-0" give
    // no value.
    if (value == 0 && core[0] != '0') {
        return std::nullopt;
    }
    // strtoll stops at the limits of long long when the digits exceed them, so even 31 digits end
    // up clamped here to the right end of the 32-bit range.
    if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    if (value < INT32_MIN) {
        value = INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (fieldrules::ReadIntegerField(text) != model(text)) {
        std::abort();
    }
    return 0;
}
