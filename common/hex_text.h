// Bytes as hex text, two digits a byte, and a digit's value back. Header
// only, with nothing but the standard library below it, so cryptolink
// (built on its own too) writes and reads digits by the same tables as the
// rest of vaultcheck.
#ifndef VAULTCHECK_HEX_TEXT_H
#define VAULTCHECK_HEX_TEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vaultcheck {

enum class HexCase { Upper, Lower };

namespace hex_tables {

// Two characters per byte value, so each byte costs one lookup.
constexpr std::array<char, 512> pairsOf(std::string_view digits)
{
    std::array<char, 512> table{};
    for (std::size_t b = 0; b < 256; ++b) {
        table[2 * b] = digits[b >> 4];
        table[2 * b + 1] = digits[b & 0x0F];
    }
    return table;
}

// Each character's value as a digit of either case, or -1: characters
// with the top bit set (negative as signed 8-bit codes) are never digits.
constexpr std::array<std::int8_t, 256> digitValues()
{
    std::array<std::int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        std::int8_t value = -1;
        if (c >= '0' && c <= '9') {
            value = static_cast<std::int8_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value = static_cast<std::int8_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            value = static_cast<std::int8_t>(c - 'a' + 10);
        }
        table[static_cast<std::size_t>(c)] = value;
    }
    return table;
}

inline constexpr auto kUpperPairs = pairsOf("0123456789ABCDEF");
inline constexpr auto kLowerPairs = pairsOf("0123456789abcdef");
inline constexpr auto kValues = digitValues();

} // namespace hex_tables

// A hex digit's value, either case; -1 for anything else.
constexpr int HexDigitValue(char c)
{
    return hex_tables::kValues[static_cast<unsigned char>(c)];
}

// The 2 * size digits of data's bytes written from out on; returns the
// character past the last one written.
inline char* WriteHexDigits(const unsigned char* data, std::size_t size, char* out, HexCase letters = HexCase::Upper)
{
    const auto& pairs = letters == HexCase::Upper ? hex_tables::kUpperPairs : hex_tables::kLowerPairs;
    for (std::size_t i = 0; i < size; ++i) {
        const char* pair = &pairs[static_cast<std::size_t>(data[i]) * 2];
        out[0] = pair[0];
        out[1] = pair[1];
        out += 2;
    }
    return out;
}

inline std::string HexText(const unsigned char* data, std::size_t size, HexCase letters = HexCase::Upper)
{
    std::string text(size * 2, '0');
    WriteHexDigits(data, size, text.data(), letters);
    return text;
}

inline std::string HexText(std::string_view bytes, HexCase letters = HexCase::Upper)
{
    return HexText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), letters);
}

} // namespace vaultcheck

#endif
