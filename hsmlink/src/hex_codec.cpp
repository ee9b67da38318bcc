#include <array>
#include <cstdint>

#include "cryptolink.h"

// The library stands alone over the socket layer, so its tables are its
// own; common/hex_text.h gives the rest of the tree the same digits, and a
// test holds the two alike.
namespace {

// Two output characters per byte value, so each byte costs one lookup.
constexpr std::array<char, 512> makePairTable()
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> table{};
    for (int b = 0; b < 256; ++b) {
        table[static_cast<std::size_t>(2 * b)] = digits[b >> 4];
        table[static_cast<std::size_t>(2 * b + 1)] = digits[b & 0x0F];
    }
    return table;
}

// Value of each character read as a signed 8-bit code, or -1: characters
// with the top bit set are negative and so never digits.
constexpr std::array<std::int8_t, 256> makeValueTable()
{
    std::array<std::int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int code = c < 128 ? c : c - 256;
        std::int8_t value = -1;
        if (code >= '0' && code <= '9') {
            value = static_cast<std::int8_t>(code - '0');
        } else if (code >= 'A' && code <= 'F') {
            value = static_cast<std::int8_t>(code - 'A' + 10);
        } else if (code >= 'a' && code <= 'f') {
            value = static_cast<std::int8_t>(code - 'a' + 10);
        }
        table[static_cast<std::size_t>(c)] = value;
    }
    return table;
}

constexpr auto kPairs = makePairTable();
constexpr auto kValues = makeValueTable();

int digitValue(char c)
{
    return kValues[static_cast<unsigned char>(c)];
}

unsigned char shiftIn(unsigned char byte, int digit)
{
    return static_cast<unsigned char>((byte << 4) | digit);
}

} // namespace

extern "C" void hex2str(const unsigned char* data, char** cursor, std::int32_t count)
{
    if (count <= 0) {
        return;
    }
    char* out = *cursor;
    for (std::int32_t i = 0; i < count; ++i) {
        const char* pair = &kPairs[static_cast<std::size_t>(data[i]) * 2];
        out[0] = pair[0];
        out[1] = pair[1];
        out += 2;
    }
    *cursor = out;
}

extern "C" std::int32_t str2hex(const char* text, unsigned char* out, std::int32_t count)
{
    if (count <= 0) {
        return 0;
    }
    std::int32_t remaining = count;
    // With an odd count the first digit is shifted into out[0] on its own and
    // the output moves on at once; from there on digits come in pairs.
    if (remaining % 2 != 0) {
        const int d = digitValue(*text++);
        if (d < 0) {
            return -1;
        }
        *out = shiftIn(*out, d);
        ++out;
        --remaining;
    }
    // A full pair shifts the byte's old value out completely, so it can be
    // stored directly; only a bad second digit leaves the byte half done.
    for (; remaining > 0; remaining -= 2, text += 2, ++out) {
        const int high = digitValue(text[0]);
        if (high < 0) {
            return -1;
        }
        const int low = digitValue(text[1]);
        if (low < 0) {
            *out = shiftIn(*out, high);
            return -1;
        }
        *out = static_cast<unsigned char>((high << 4) | low);
    }
    return 0;
}
