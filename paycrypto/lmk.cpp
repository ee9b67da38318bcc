/*
 * Holds the LMK pairs and uses them to protect other keys. A key type code is resolved to a pair
 * index and a variant number, VariantPair turns those into a protecting key, and EncryptParts or
 * DecryptParts does the rest. Two variants can therefore act on one operation: the key type's on
 * byte 0 of the pair and the scheme's on byte 8.
 */
#include "lmk.h"

#include "parity_kcv.h"
#include "problems.h"

namespace paycrypto {

namespace {

// Two-character key type code -> LMK pair index.
struct PairCode {
    std::string_view code;
    std::size_t pair;
};
// The codes do not follow the pair index at a fixed distance: "01" is index 3 (06-07), but "02" is
// index 7 (14-15). Letters must be upper case to match the text from Upper.
constexpr std::array kPairCodes{
    PairCode{"00", 2},  PairCode{"01", 3},  PairCode{"02", 7},  PairCode{"03", 8},  PairCode{"04", 9},
    PairCode{"05", 10}, PairCode{"06", 11}, PairCode{"07", 12}, PairCode{"08", 13}, PairCode{"09", 14},
    PairCode{"0A", 15}, PairCode{"0B", 16}, PairCode{"0C", 17}, PairCode{"0D", 18}, PairCode{"0E", 19},
};

// Key-type variant n -> the byte XORed onto the pair's first byte.
constexpr std::array<unsigned char, 10> kVariants{0x00, 0xA6, 0x5A, 0x6A, 0xDE, 0x2B, 0x50, 0x74, 0x9C, 0xFA};

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

LmkSet::LmkSet(std::array<SecretBytes, kLmkPairs> pairs) : pairs_(std::move(pairs))
{
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        // VariantPair and checkValue rely on this length and do not test it again.
        if (pairs_[i].size() != 16) {
            throw Error("LMK pair " + std::to_string(i), Problem::WrongLength, "32 hex digits");
        }
    }
}

std::string LmkSet::checkValue() const
{
    return KeyCheckValue(ClearKey(KeyAlgorithm::Des, pairs_[0], "LMK pair 00-01"), 16);
}

LmkKeyType KeyTypeNamed(std::string_view code, std::string_view field)
{
    const std::string upper = Upper(code);
    if (upper.size() == 2 || upper.size() == 3) {
        const std::string_view pairCode = std::string_view(upper).substr(upper.size() - 2);
        // A character that is not a digit gives a number outside 0 to 9, which the test below
        // refuses: 'A' gives 17. For "109" the variant is 1 and the pair code "09", index 14.
        const int variant = upper.size() == 3 ? upper[0] - '0' : 0;
        for (const PairCode& row : kPairCodes) {
            if (row.code == pairCode && variant >= 0 && variant <= 9) {
                return {row.pair, variant};
            }
        }
    }
    throw Error(std::string(field), Problem::UnknownKeyType);
}

SecretBytes VariantPair(const LmkSet& lmk, LmkKeyType type)
{
    // Works on a copy, so the set keeps its plain pairs. An index past the last pair makes pair()
    // throw.
    SecretBytes key = lmk.pair(type.pair);
    // Variant 0 XORs 0x00 and leaves the pair as it is; at() throws for a variant above 9.
    key[0] ^= kVariants.at(static_cast<std::size_t>(type.variant));
    return key;
}

EncryptedKey EncryptUnderLmk(const LmkSet& lmk, LmkKeyType type, KeyScheme scheme, const ClearKey& key)
{
    return EncryptParts(VariantPair(lmk, type), scheme, key, "LMK");
}

ClearKey DecryptUnderLmk(const LmkSet& lmk, LmkKeyType type, const EncryptedKey& key, ParityRule parity,
                         std::string_view field)
{
    return DecryptParts(VariantPair(lmk, type), key, parity, field, "LMK");
}

} // namespace paycrypto
