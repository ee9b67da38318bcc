/*
 * Draws decimal digits from cipher output and packs digit strings two to a byte.
 */
#include "decimalise.h"

namespace paycrypto {

std::string DecimaliseFirst(const unsigned char* block, std::size_t size, std::size_t count)
{
    std::string digits;
    // Bytes 3A F1 with count 3 give 3 and 1 first, then A as 0: "310".
    for (int pass = 0; pass < 2 && digits.size() < count; ++pass) {
        for (std::size_t i = 0; i < size * 2 && digits.size() < count; ++i) {
            const int nibble = i % 2 == 0 ? block[i / 2] >> 4 : block[i / 2] & 0x0F;
            if (pass == 0 && nibble <= 9) {
                digits.push_back(static_cast<char>('0' + nibble));
            } else if (pass == 1 && nibble > 9) {
                digits.push_back(static_cast<char>('0' + nibble - 10));
            }
        }
    }
    return digits;
}

void PackDigits(const std::string& digits, unsigned char* into)
{
    // Expects an even count; an odd last digit is not packed.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        into[i / 2] = static_cast<unsigned char>((digits[i] - '0') << 4 | (digits[i + 1] - '0'));
    }
}

} // namespace paycrypto
