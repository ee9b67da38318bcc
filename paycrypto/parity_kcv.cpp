/*
 * Tests and sets the odd parity of DES key bytes and computes key check values. A check value is
 * the leading hex of a zero block run through the key's cipher, or through CMAC for AES by
 * default.
 */
#include "parity_kcv.h"

#include <bit>

#include "block_cipher.h"
#include "cmac.h"
#include "hex.h"
#include "problems.h"

namespace paycrypto {

bool HasOddParity(const unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (std::popcount(static_cast<unsigned>(data[i])) % 2 == 0) {
            return false;
        }
    }
    return true;
}

void FixOddParity(SecretBytes& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (std::popcount(static_cast<unsigned>(bytes[i])) % 2 == 0) {
            // Flipping the lowest bit changes the count by one: 0x03 becomes 0x02. DES does not
            // use that bit, so the key still encrypts alike.
            bytes[i] ^= 0x01;
        }
    }
}

void RequireOddParity(const ClearKey& key, std::string_view field)
{
    // AES keys have no parity bits and pass unchecked.
    if (key.algorithm() == KeyAlgorithm::Des && !HasOddParity(key.bytes())) {
        throw Error(std::string(field), Problem::BadParity);
    }
}

std::string KeyCheckValue(const ClearKey& key, std::size_t hexDigits, AesKcvMethod method)
{
    const BlockCipher cipher(key);
    // Two hex digits a byte: at most 16 for DES and 32 for AES.
    if (hexDigits == 0 || hexDigits > 2 * cipher.blockSize()) {
        throw Error("length", Problem::OutOfRange, "6 or 16");
    }
    // Serves as the zero input and then receives the result.
    Bytes value(cipher.blockSize(), 0);
    if (key.algorithm() == KeyAlgorithm::Aes && method == AesKcvMethod::Cmac) {
        value = Cmac(cipher, value.data(), value.size());
    } else {
        cipher.encryptEcb(value.data(), value.data(), value.size());
    }
    return ToHex(value).substr(0, hexDigits);
}

} // namespace paycrypto
