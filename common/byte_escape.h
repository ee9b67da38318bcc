// A byte that must not reach a reader as it is, written as \xNN: in text a
// peer sent shown on a terminal or in hsmsim's log, in a report, in an
// anchored pattern and in a parser's words quoted back.
#ifndef VAULTCHECK_BYTE_ESCAPE_H
#define VAULTCHECK_BYTE_ESCAPE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "hex_text.h"

namespace vaultcheck {

// Appends \x and the byte's two hex digits.
void AppendByteEscape(std::string& out, unsigned char byte, HexCase digits);

// The length of a whole character at text[i] that may be shown as it is,
// or 0.
using KeptCharacterAt = std::size_t (*)(std::string_view text, std::size_t i);

// bytes with a backslash doubled, so that no escape in them can be forged,
// printable ASCII as it is, and every other byte as \xNN (lower case);
// keptAt, given, keeps the whole characters it finds at bytes of 0x80 and
// up.
std::string EscapeBytes(std::string_view bytes, KeptCharacterAt keptAt = nullptr);

} // namespace vaultcheck

#endif
