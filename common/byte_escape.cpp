#include "byte_escape.h"

namespace vaultcheck {

void AppendByteEscape(std::string& out, unsigned char byte, HexCase digits)
{
    char digitPair[2];
    WriteHexDigits(&byte, 1, digitPair, digits);
    out += "\\x";
    out.append(digitPair, 2);
}

std::string EscapeBytes(std::string_view bytes, KeptCharacterAt keptAt)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length = keptAt != nullptr && byte >= 0x80 ? keptAt(bytes, i) : 0; length > 0) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            AppendByteEscape(out, byte, HexCase::Lower);
            ++i;
        }
    }
    return out;
}

} // namespace vaultcheck
