/*
 * Encrypts and decrypts a DES key in 8-byte parts, each under its own copy of the protecting key
 * as altered by the scheme's variant for that part. EncryptParts and DecryptParts share
 * PartCipher, so the same variants apply in both directions. Whether the protecting key is an LMK
 * pair or something else matters here only for the field name in refusals.
 */
#include "key_parts.h"

#include "block_cipher.h"
#include "parity_kcv.h"
#include "problems.h"

namespace paycrypto {

namespace {

// The protecting key for part i: the scheme's variant on byte 8.
BlockCipher PartCipher(const SecretBytes& protecting, const SchemeRow& row, std::size_t part,
                       std::string_view protectingField)
{
    // A fresh copy for each part, so variants do not build up. Under U, part 0 gets 0xA6 and part
    // 1 gets 0x5A on the original byte 8.
    SecretBytes key = protecting;
    if (row.variants[part] != 0) {
        // Byte 8 exists only from a double-length key up. Schemes with zero variants skip this and
        // can use a single-length protecting key.
        if (key.size() < 16) {
            throw Error(std::string(protectingField), Problem::SchemeMismatch,
                        std::string(1, row.tag) + " needs a double or triple length key");
        }
        key[8] ^= row.variants[part];
    }
    return BlockCipher(ClearKey(KeyAlgorithm::Des, std::move(key), protectingField));
}

} // namespace

EncryptedKey EncryptParts(const SecretBytes& protecting, KeyScheme scheme, const ClearKey& key,
                          std::string_view protectingField)
{
    const SchemeRow& row = RowOf(scheme);
    // Matching the row's length also bounds the loop below: at most 24 bytes, so part stays within
    // the three variants.
    if (key.algorithm() != KeyAlgorithm::Des || key.size() != row.keyBytes) {
        throw Error("key", Problem::SchemeMismatch,
                    std::string(1, row.tag) + ": " + std::to_string(row.keyBytes * 2) + " hex digits");
    }
    Bytes cryptogram(key.size());
    for (std::size_t part = 0; part * 8 < key.size(); ++part) {
        PartCipher(protecting, row, part, protectingField)
            .encryptEcb(key.bytes().data() + part * 8, cryptogram.data() + part * 8, 8);
    }
    return EncryptedKey(scheme, std::move(cryptogram));
}

ClearKey DecryptParts(const SecretBytes& protecting, const EncryptedKey& key, ParityRule parity,
                      std::string_view keyField, std::string_view protectingField)
{
    const SchemeRow& row = RowOf(key.scheme());
    SecretBytes clear(key.cryptogram().size());
    for (std::size_t part = 0; part * 8 < clear.size(); ++part) {
        PartCipher(protecting, row, part, protectingField)
            .decryptEcb(key.cryptogram().data() + part * 8, clear.data() + part * 8, 8);
    }
    ClearKey result(KeyAlgorithm::Des, std::move(clear), keyField);
    // ECB decryption succeeds under a wrong key too and just yields other bytes; the parity check
    // is what can reveal that here.
    if (parity == ParityRule::Check) {
        RequireOddParity(result, keyField);
    }
    return result;
}

} // namespace paycrypto
