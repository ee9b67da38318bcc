// hex2str and str2hex against plain models written from their contracts:
// same bytes, same result, nothing written outside the stated area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cryptolink.h"

namespace {

// Bytes kept on each side of an output area and filled with kFill, so that a write just before or
// after the area shows up as a changed byte.
constexpr std::size_t kGuard = 16;
constexpr unsigned char kFill = 0xA5;

int modelDigit(char c)
{
    // As signed char, bytes from 0x80 up are negative on every platform and fall outside all three
    // ranges. A digit gives 0 to 15, so 'b' gives 98 - 97 + 10 = 11.
    const auto code = static_cast<signed char>(c);
    if (code >= '0' && code <= '9') {
        return code - '0';
    }
    if (code >= 'A' && code <= 'F') {
        return code - 'A' + 10;
    }
    if (code >= 'a' && code <= 'f') {
        return code - 'a' + 10;
    }
    return -1;
}

// The shift-and-OR walk exactly as the contract states it.
int32_t modelStr2hex(const char* text, unsigned char* out, int32_t count)
{
    int32_t remaining = count;
    std::size_t position = 0;
    while (remaining > 0) {
        const int value = modelDigit(*text++);
        if (value < 0) {
            // Digits already shifted in stay in out, so the comparison also covers what a refused
            // text leaves behind.
            return -1;
        }
        --remaining;
        // An odd count puts its first digit alone into the first byte, above which the old low
        // nibble survives. With "1AB", count 3 and old bytes of 0xA5, the first byte becomes 0x51
        // and the second 0xAB.
        out[position] = static_cast<unsigned char>((out[position] << 4) | value);
        if (remaining % 2 == 0) {
            ++position;
        }
    }
    return 0;
}

void checkHex2str(const uint8_t* data, std::size_t size, int32_t count)
{
    // A count of zero or less must write nothing and leave the cursor where it was.
    const std::size_t written = count > 0 ? 2 * static_cast<std::size_t>(count) : 0;
    std::vector<char> area(kGuard + written + kGuard, static_cast<char>(kFill));
    char* start = area.data() + kGuard;
    char* cursor = start;
    hex2str(data, &cursor, count);
    if (cursor != start + written) {
        std::abort();
    }
    static constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < area.size(); ++i) {
        const bool inside = i >= kGuard && i < kGuard + written;
        // Wraps around in the leading guard, but is used only when inside is true.
        const std::size_t at = i - kGuard;
        const char expected = !inside ? static_cast<char>(kFill)
            : at % 2 == 0             ? digits[data[at / 2] >> 4]
                                      : digits[data[at / 2] & 0x0F];
        if (area[i] != expected) {
            std::abort();
        }
    }
    (void)size;
}

void checkStr2hex(const char* text, int32_t count, unsigned char prior)
{
    // Rounded up, since an odd last digit still needs a byte: 3 digits take 2 bytes.
    const std::size_t room = count > 0 ? (static_cast<std::size_t>(count) + 1) / 2 : 0;
    std::vector<unsigned char> real(kGuard + room + kGuard, kFill);
    // The old contents come from the input because an odd count leaves part of them in the result.
    // The model starts from a copy of the same area, guards included.
    std::fill(real.begin() + kGuard, real.end() - kGuard, prior);
    std::vector<unsigned char> model = real;
    const int32_t got = str2hex(text, real.data() + kGuard, count);
    const int32_t want = count > 0 ? modelStr2hex(text, model.data() + kGuard, count) : 0;
    if (got != want || real != model) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    // First byte: how the rest is used; the count is sometimes negative.
    const uint8_t mode = data[0];
    const uint8_t prior = data[1];
    const uint8_t* rest = data + 2;
    const auto length = static_cast<int32_t>(size - 2);
    // With the top bit of mode set the count is the negated low seven bits: 0x85 gives -5. 0x80
    // gives 0, for which the calls below pass the full length.
    const int32_t count = (mode & 0x80) != 0 ? -static_cast<int32_t>(mode & 0x7F) : length;
    // Copies sized exactly, so any read past the stated count is caught.
    std::vector<uint8_t> bytes(rest, rest + length);
    checkHex2str(bytes.data(), bytes.size(), count < 0 ? count : length);
    std::vector<char> text(rest, rest + length);
    checkStr2hex(text.data(), count < 0 ? count : length, prior);
    return 0;
}
