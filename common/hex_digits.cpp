/*
 * Turns bytes into hex text and hex text back into bytes. Both directions put the high four bits
 * first, so the upper-case text HexDigitsOf makes reads back through BytesOfHexDigits as the same
 * bytes.
 */
#include "hex_digits.h"

namespace vaultcheck {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

void AppendHexDigits(std::string& out, unsigned char byte, HexCase digits)
{
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* const of = digits == HexCase::Upper ? kUpper : kLower;
    out += of[byte >> 4];
    out += of[byte & 0x0F];
}

std::string HexDigitsOf(std::span<const unsigned char> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        AppendHexDigits(text, byte, HexCase::Upper);
    }
    return text;
}

std::optional<std::string> BytesOfHexDigits(std::string_view digits, HexFault* fault)
{
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    // -1 while no digit waits, else the first digit of a pair. It is kept across blanks, so "4 1"
    // still gives 0x41.
    int high = -1;
    for (const char c : digits) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        const int value = HexDigitValue(c);
        if (value < 0) {
            if (fault != nullptr) {
                *fault = HexFault::NotADigit;
            }
            return std::nullopt;
        }
        if (high < 0) {
            high = value;
        } else {
            // 4 then F gives 4 * 16 + 15 = 79, the byte 0x4F.
            bytes += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    // A digit left without its partner refuses the whole text; empty or all-blank input passes and
    // gives an empty string.
    if (high >= 0) {
        if (fault != nullptr) {
            *fault = HexFault::OddDigits;
        }
        return std::nullopt;
    }
    return bytes;
}

} // namespace vaultcheck
