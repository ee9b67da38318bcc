// What a peer sent, made safe for a terminal: control and non-printable
// bytes written as \xNN escapes, so a reply cannot retitle the terminal,
// clear the screen or forge lines. Pipes and files get the bytes as they are.
#ifndef VAULTCHECK_TERMINAL_TEXT_H
#define VAULTCHECK_TERMINAL_TEXT_H

#include <string>
#include <string_view>

namespace vaultcheck {

// utf8: the terminal's character set is UTF-8, so whole, printable UTF-8
// characters pass; otherwise every byte outside printable ASCII is escaped.
// A backslash is doubled, so an escape in the text cannot be forged.
std::string EscapeForTerminal(std::string_view bytes, bool utf8);

// The length of the whole, printable UTF-8 character at text[i], or 0: not
// a control, nothing that reorders the text shown around it, and no byte
// of a cut, overlong or surrogate sequence.
std::size_t PrintableUtf8At(std::string_view text, std::size_t i);

} // namespace vaultcheck

#endif
