// PIN blocks by their two-digit format codes: 01 ISO 9564 format 0, 03 the
// PIN padded with F, 05 ISO format 1, 47 ISO format 3 (DES, 8 bytes), and
// 48 ISO format 4 (AES, 16 bytes). The fill of formats 1, 3 and 4 comes
// from RAND_bytes.
#ifndef PAYCRYPTO_PINBLOCK_H
#define PAYCRYPTO_PINBLOCK_H

#include <string_view>

#include "block_cipher.h"
#include "pan.h"
#include "secret.h"

namespace paycrypto {

enum class PinBlockFormat { Iso0, PaddedF, Iso1, Iso3, Iso4 };

struct PinFormatRow {
    PinBlockFormat format;
    std::string_view code; // as requests name it
    std::string_view name;
    bool usesPan;
    KeyAlgorithm cipher;
};

const PinFormatRow& RowOf(PinBlockFormat format);
PinBlockFormat PinBlockFormatNamed(std::string_view code, std::string_view field);

// An encrypted PIN block and its format.
class PinBlock {
public:
    PinBlock(PinBlockFormat format, Bytes block);
    PinBlockFormat format() const { return format_; }
    const Bytes& block() const { return block_; }

private:
    PinBlockFormat format_;
    Bytes block_;
};

// The clear block of a DES format (01, 03, 05, 47), and back.
SecretBytes EncodeClearPinBlock(PinBlockFormat format, std::string_view pin, const Pan& pan);
SecretText DecodeClearPinBlock(PinBlockFormat format, const SecretBytes& clear, const Pan& pan);

// Any format under its key (format 48 under an AES key, the rest TDES).
PinBlock EncryptPin(PinBlockFormat format, std::string_view pin, const Pan& pan, const BlockCipher& key);
SecretText DecryptPin(const PinBlock& block, const Pan& pan, const BlockCipher& key);
// Decrypt under one key, re-encrypt under another, maybe in another format.
PinBlock TranslatePin(const PinBlock& block, const Pan& pan, const BlockCipher& from, PinBlockFormat toFormat,
                      const BlockCipher& to);

} // namespace paycrypto

#endif
