// Turning a cipher block's hex digits into decimal ones, as the PVV and the
// CVV do: every digit 0-9 left to right, then each A-F less 10.
#ifndef PAYCRYPTO_DECIMALISE_H
#define PAYCRYPTO_DECIMALISE_H

#include <cstddef>
#include <string>

namespace paycrypto {

std::string DecimaliseFirst(const unsigned char* block, std::size_t size, std::size_t count);
// digits (decimal text, even count) as bytes, two digits a byte.
void PackDigits(const std::string& digits, unsigned char* into);

} // namespace paycrypto

#endif
