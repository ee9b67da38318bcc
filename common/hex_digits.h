// Bytes written as hex digits, as recordings and suites carry what is not
// text and logs show it: two digits a byte; read in either case, blanks
// and line breaks between digits allowed (a long value may be folded).
#ifndef VAULTCHECK_HEX_DIGITS_H
#define VAULTCHECK_HEX_DIGITS_H

#include <optional>
#include <string>
#include <string_view>

#include "hex_text.h"

namespace vaultcheck {

enum class HexFault { NotADigit, OddDigits };

// The bytes digits spell, or nothing with why in fault.
std::optional<std::string> BytesOfHexDigits(std::string_view digits, HexFault* fault = nullptr);

} // namespace vaultcheck

#endif
