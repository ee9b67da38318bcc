// The PIN verification value (4 digits) under a double-length PVK pair.
#ifndef PAYCRYPTO_PVV_H
#define PAYCRYPTO_PVV_H

#include <string>
#include <string_view>

#include "block_cipher.h"
#include "pan.h"

namespace paycrypto {

// pvki: one digit; the PIN's first four digits count.
std::string Pvv(const BlockCipher& pvk, const Pan& pan, std::string_view pvki, std::string_view pin);

} // namespace paycrypto

#endif
