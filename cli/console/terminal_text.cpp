#include "console/terminal_text.h"

#include <cstdint>

#include "byte_escape.h"

namespace vaultcheck {

std::size_t PrintableUtf8At(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // C1 controls (U+0080 to U+009F) act on terminals as much as C0 ones do;
    // the bidirectional marks, embeddings, overrides and isolates reorder
    // what is shown around them, so a reply could turn a line's words about.
    const bool control = code >= 0x80 && code <= 0x9F;
    const bool reorders = code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2066 && code <= 0x2069);
    // Not characters: XML refuses them.
    const bool notACharacter = code == 0xFFFE || code == 0xFFFF;
    if (overlong || surrogate || control || reorders || notACharacter || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

std::string EscapeForTerminal(std::string_view bytes, bool utf8)
{
    return EscapeBytes(bytes, utf8 ? PrintableUtf8At : nullptr);
}

} // namespace vaultcheck
