// Keys under a ZMK (or a TMK), both ways: the clear ZMK takes the place of
// the LMK pair, with no key-type variant; U and T put their scheme variants
// on the first byte of the ZMK's second half.
#ifndef PAYCRYPTO_ZMK_H
#define PAYCRYPTO_ZMK_H

#include "clear_key.h"
#include "key_form.h"
#include "key_parts.h"

namespace paycrypto {

EncryptedKey EncryptUnderZmk(const ClearKey& zmk, KeyScheme scheme, const ClearKey& key);
ClearKey DecryptUnderZmk(const ClearKey& zmk, const EncryptedKey& key, ParityRule parity = ParityRule::Check,
                         std::string_view field = "key");

} // namespace paycrypto

#endif
