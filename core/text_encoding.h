// The program's text on the wire: the system's 8-bit character set. On
// POSIX the locale's (nl_langinfo(CODESET)), converted with iconv
// (text_encoding_posix.cpp); on Windows the ANSI code page, "CP936" and the
// like, converted by the system (text_encoding_win.cpp).
#ifndef VAULTCHECK_TEXT_ENCODING_H
#define VAULTCHECK_TEXT_ENCODING_H

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace vaultcheck {

// A character the character set cannot hold: its place (from 1) and itself.
struct Unencodable {
    std::size_t position;
    std::string character; // UTF-8
};

// The locale's character set, as iconv names it.
std::string LocaleCharset();

// UTF-8 text to bytes of charset.
std::variant<std::string, Unencodable> EncodeText(std::string_view utf8, const std::string& charset);

// Bytes of charset to UTF-8; a byte that does not decode becomes U+FFFD.
std::string DecodeText(std::string_view bytes, const std::string& charset);

} // namespace vaultcheck

#endif
