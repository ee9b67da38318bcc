#include "display_width.h"

namespace vaultcheck {

std::size_t DisplayWidth(std::string_view text)
{
    std::size_t width = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        width += (b & 0xC0) == 0x80 ? 0 : b >= 0xE0 ? 2 : 1;
    }
    return width;
}

} // namespace vaultcheck
