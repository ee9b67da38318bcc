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

} // namespace vaultcheck

#endif
