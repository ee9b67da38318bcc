// A variant LMK set: twenty pairs of DES keys (00-01 ... 38-39), each pair
// used as a two-key TDES key. Key types name the pair and the variant that
// protects a key of that type; keys go under the LMK and back by scheme.
#ifndef PAYCRYPTO_LMK_H
#define PAYCRYPTO_LMK_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "clear_key.h"
#include "key_form.h"
#include "key_parts.h"
#include "secret.h"

namespace paycrypto {

inline constexpr std::size_t kLmkPairs = 20;

class LmkSet {
public:
    // Each pair 16 bytes: left key, right key.
    explicit LmkSet(std::array<SecretBytes, kLmkPairs> pairs);
    // index 0 is pair 00-01, 2 is 04-05, 19 is 38-39.
    const SecretBytes& pair(std::size_t index) const { return pairs_.at(index); }
    // The set's check value: the KCV of pair 00-01 as a key (16 hex).
    std::string checkValue() const;

private:
    std::array<SecretBytes, kLmkPairs> pairs_;
};

struct LmkKeyType {
    std::size_t pair; // index as for LmkSet::pair
    int variant;      // 0 to 9
};

// A key type code: three characters (variant digit, then the pair's code,
// as 402 is a CVK: variant 4 of pair 14-15), or the two-character pair code
// of the older commands (variant 0).
LmkKeyType KeyTypeNamed(std::string_view code, std::string_view field);

// The pair with its key-type variant on the left key's first byte.
SecretBytes VariantPair(const LmkSet& lmk, LmkKeyType type);

EncryptedKey EncryptUnderLmk(const LmkSet& lmk, LmkKeyType type, KeyScheme scheme, const ClearKey& key);
ClearKey DecryptUnderLmk(const LmkSet& lmk, LmkKeyType type, const EncryptedKey& key,
                         ParityRule parity = ParityRule::Check, std::string_view field = "key");

} // namespace paycrypto

#endif
