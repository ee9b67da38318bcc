// How a key is encrypted under a protecting key (an LMK pair, a ZMK) by its
// scheme: each 8-byte part ECB under the protecting key with the part's
// scheme variant XORed onto the first byte of its second 8 bytes. The LMK
// and the ZMK differ only in the key they start from.
#ifndef PAYCRYPTO_KEY_PARTS_H
#define PAYCRYPTO_KEY_PARTS_H

#include <string_view>

#include "clear_key.h"
#include "key_form.h"

namespace paycrypto {

enum class ParityRule { Check, Ignore };

EncryptedKey EncryptParts(const SecretBytes& protecting, KeyScheme scheme, const ClearKey& key,
                          std::string_view protectingField);
ClearKey DecryptParts(const SecretBytes& protecting, const EncryptedKey& key, ParityRule parity,
                      std::string_view keyField, std::string_view protectingField);

} // namespace paycrypto

#endif
