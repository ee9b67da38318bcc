// The system's 8-bit character set on Windows: the ANSI code page, named
// "CP<number>"; converted through UTF-16 with the system's own tables.
#include "text_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <windows.h>

namespace vaultcheck {

namespace {

UINT codePageOf(const std::string& charset)
{
    if (charset.rfind("CP", 0) == 0) {
        return static_cast<UINT>(std::strtoul(charset.c_str() + 2, nullptr, 10));
    }
    return charset == "UTF-8" ? CP_UTF8 : ::GetACP();
}

std::wstring wideOf(std::string_view text, UINT codePage)
{
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

// Length of the UTF-8 character that starts with lead.
std::size_t utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

std::string LocaleCharset()
{
    return "CP" + std::to_string(::GetACP());
}

std::variant<std::string, Unencodable> EncodeText(std::string_view utf8, const std::string& charset)
{
    const UINT codePage = codePageOf(charset);
    std::string out;
    std::size_t position = 1;
    for (std::size_t at = 0; at < utf8.size(); ++position) {
        // A character at a time, so the one that fails can be named.
        const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        const std::string piece(utf8.substr(at, length));
        const std::wstring wide = wideOf(piece, CP_UTF8);
        char buffer[16];
        BOOL substituted = FALSE;
        // No best fit: a character the code page lacks is refused, never
        // sent as a look-alike.
        const int n =
            ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), buffer,
                                  sizeof buffer, nullptr, codePage == CP_UTF8 ? nullptr : &substituted);
        if (n <= 0 || substituted) {
            return Unencodable{position, piece};
        }
        out.append(buffer, static_cast<std::size_t>(n));
        at += length;
    }
    return out;
}

std::string DecodeText(std::string_view bytes, const std::string& charset)
{
    // Bytes that do not decode become U+FFFD, as the system converts them.
    const std::wstring wide = wideOf(bytes, codePageOf(charset));
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

} // namespace vaultcheck
