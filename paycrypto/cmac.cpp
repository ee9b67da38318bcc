#include "cmac.h"

#include <openssl/crypto.h>

#include <cstring>

namespace paycrypto {

namespace {

// Doubling in GF(2^n): shift left by one, folding the carry into the low
// byte by the block's polynomial (0x87 for 128 bits, 0x1B for 64).
void Double(unsigned char* block, std::size_t size)
{
    const bool carry = (block[0] & 0x80) != 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        block[i] = static_cast<unsigned char>(block[i] << 1 | block[i + 1] >> 7);
    }
    block[size - 1] = static_cast<unsigned char>(block[size - 1] << 1);
    if (carry) {
        block[size - 1] ^= size == 16 ? 0x87 : 0x1B;
    }
}

} // namespace

Bytes Cmac(const BlockCipher& cipher, const unsigned char* data, std::size_t size)
{
    const std::size_t n = cipher.blockSize();
    unsigned char subkey[16] = {};
    cipher.encryptEcb(subkey, subkey, n);
    Double(subkey, n); // K1
    const bool whole = size > 0 && size % n == 0;
    if (!whole) {
        Double(subkey, n); // K2
    }
    const std::size_t lastStart = size == 0 ? 0 : (size - 1) / n * n;
    unsigned char chain[16] = {};
    for (std::size_t at = 0; at < lastStart; at += n) {
        for (std::size_t i = 0; i < n; ++i) {
            chain[i] ^= data[at + i];
        }
        cipher.encryptEcb(chain, chain, n);
    }
    unsigned char last[16] = {};
    const std::size_t tail = size - lastStart;
    if (tail > 0) { // an empty message has no bytes to copy (data may be null)
        std::memcpy(last, data + lastStart, tail);
    }
    if (!whole) {
        last[tail] = 0x80;
    }
    for (std::size_t i = 0; i < n; ++i) {
        chain[i] ^= last[i] ^ subkey[i];
    }
    cipher.encryptEcb(chain, chain, n);
    Bytes mac(chain, chain + n);
    OPENSSL_cleanse(subkey, sizeof subkey);
    OPENSSL_cleanse(chain, sizeof chain);
    OPENSSL_cleanse(last, sizeof last);
    return mac;
}

} // namespace paycrypto
