// Bytes written as hex digits, as recordings and suites carry what is not
// text and logs show it: two digits a byte; read in either case, blanks
// and line breaks between digits allowed (a long value may be folded).
#ifndef VAULTCHECK_HEX_DIGITS_H
#define VAULTCHECK_HEX_DIGITS_H

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vaultcheck {

// A hex digit's value, either case; -1 for anything else.
int HexDigitValue(char c);

enum class HexFault { NotADigit, OddDigits };

enum class HexCase : bool { Lower, Upper };

// Appends byte's two digits.
void AppendHexDigits(std::string& out, unsigned char byte, HexCase digits);

// Two upper-case digits a byte, nothing between them.
std::string HexDigitsOf(std::span<const unsigned char> bytes);

// The bytes digits spell, or nothing with why in fault.
std::optional<std::string> BytesOfHexDigits(std::string_view digits, HexFault* fault = nullptr);

} // namespace vaultcheck

#endif
