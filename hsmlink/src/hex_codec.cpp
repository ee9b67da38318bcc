#include <cstddef>
#include <cstdint>

#include "cryptolink.h"
#include "hex_text.h"

// The digits both ways come from the one hex table of vaultcheck
// (common/hex_text.h, header only, so the library still builds on its own).
namespace {

int digitValue(char c)
{
    return vaultcheck::HexDigitValue(c);
}

unsigned char shiftIn(unsigned char byte, int digit)
{
    return static_cast<unsigned char>((byte << 4) | digit);
}

} // namespace

extern "C" void hex2str(const unsigned char* data, char** cursor, std::int32_t count)
{
    if (count <= 0) {
        return;
    }
    *cursor = vaultcheck::WriteHexDigits(data, static_cast<std::size_t>(count), *cursor);
}

extern "C" std::int32_t str2hex(const char* text, unsigned char* out, std::int32_t count)
{
    if (count <= 0) {
        return 0;
    }
    std::int32_t remaining = count;
    // With an odd count the first digit is shifted into out[0] on its own and
    // the output moves on at once; from there on digits come in pairs.
    if (remaining % 2 != 0) {
        const int d = digitValue(*text++);
        if (d < 0) {
            return -1;
        }
        *out = shiftIn(*out, d);
        ++out;
        --remaining;
    }
    // A full pair shifts the byte's old value out completely, so it can be
    // stored directly; only a bad second digit leaves the byte half done.
    for (; remaining > 0; remaining -= 2, text += 2, ++out) {
        const int high = digitValue(text[0]);
        if (high < 0) {
            return -1;
        }
        const int low = digitValue(text[1]);
        if (low < 0) {
            *out = shiftIn(*out, high);
            return -1;
        }
        *out = static_cast<unsigned char>((high << 4) | low);
    }
    return 0;
}
