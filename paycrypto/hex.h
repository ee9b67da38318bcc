// Hex in and out for the library: its own, since it sits below every other
// part of vaultcheck. Upper-case out; either case in.
#ifndef PAYCRYPTO_HEX_H
#define PAYCRYPTO_HEX_H

#include <cstddef>
#include <string>
#include <string_view>

#include "secret.h"

namespace paycrypto {

std::string ToHex(const unsigned char* data, std::size_t size);
inline std::string ToHex(const Bytes& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}
inline std::string ToHex(const SecretBytes& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}

// The bytes of hex text; a refusal names field (never the text).
Bytes FromHex(std::string_view hex, std::string_view field);
SecretBytes SecretFromHex(std::string_view hex, std::string_view field);

// The value of one hex digit, or -1.
int HexValue(char c);
bool AllDigits(std::string_view text);

} // namespace paycrypto

#endif
