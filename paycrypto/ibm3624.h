// IBM 3624 PINs: the natural PIN from the PIN validation data, and the
// offset that turns it into the customer's PIN.
#ifndef PAYCRYPTO_IBM3624_H
#define PAYCRYPTO_IBM3624_H

#include <cstddef>
#include <string>
#include <string_view>

#include "block_cipher.h"
#include "pan.h"
#include "secret.h"

namespace paycrypto {

struct Ibm3624Inputs {
    std::string_view validationData; // up to 16 hex digits; an N stands for the account number's last 5 digits
    std::string_view decimalisation; // 16 decimal digits
    std::size_t checkLength = 4;     // 4 to 12
};

SecretText NaturalPin(const BlockCipher& pvk, const Pan& pan, const Ibm3624Inputs& inputs);
// The offset field: checkLength offset digits, F-padded to 12.
std::string PinOffset(const BlockCipher& pvk, const Pan& pan, const Ibm3624Inputs& inputs, std::string_view pin);
// The customer's PIN from an offset (its first checkLength digits count).
SecretText PinFromOffset(const BlockCipher& pvk, const Pan& pan, const Ibm3624Inputs& inputs, std::string_view offset);

} // namespace paycrypto

#endif
