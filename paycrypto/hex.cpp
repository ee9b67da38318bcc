/*
 * Converts between bytes and hex text for the rest of the library. Both decoders check the
 * complete text before they allocate or write, so Decode can assume valid digits and an even
 * count. Lookup of a digit and the output text are delegated to vaultcheck.
 */
#include "hex.h"

#include "hex_digits.h"
#include "hex_text.h"
#include "problems.h"

namespace paycrypto {

namespace {

void CheckHex(std::string_view hex, std::string_view field)
{
    for (const char c : hex) {
        if (HexValue(c) < 0) {
            throw Error(std::string(field), Problem::NotHex);
        }
    }
    // Tested after the digits, so text that is both odd and not hex is refused as NotHex.
    if (hex.size() % 2 != 0) {
        throw Error(std::string(field), Problem::OddHex);
    }
}

void Decode(std::string_view hex, unsigned char* into)
{
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        // The first digit is the high half: "3F" gives 3 << 4 | 15, which is 0x3F.
        into[i] = static_cast<unsigned char>(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
    }
}

} // namespace

int HexValue(char c)
{
    return vaultcheck::HexDigitValue(c);
}

bool AllDigits(std::string_view text)
{
    // Empty text passes, so callers that need digits must check the length as well.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string ToHex(const unsigned char* data, std::size_t size)
{
    return vaultcheck::HexText(data, size);
}

Bytes FromHex(std::string_view hex, std::string_view field)
{
    CheckHex(hex, field);
    Bytes bytes(hex.size() / 2);
    Decode(hex, bytes.data());
    return bytes;
}

SecretBytes SecretFromHex(std::string_view hex, std::string_view field)
{
    CheckHex(hex, field);
    SecretBytes bytes(hex.size() / 2);
    Decode(hex, bytes.data());
    return bytes;
}

} // namespace paycrypto
