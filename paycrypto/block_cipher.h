// One key's cipher, set up once: the encryption and decryption contexts
// hold the key schedule, so a key used again costs no schedule. Single DES
// runs as triple DES with the one key three times, and two-key TDES as
// K1 K2 K1, both in OpenSSL's default provider: no DES key needs the
// legacy provider. Not for use by two threads at once.
#ifndef PAYCRYPTO_BLOCK_CIPHER_H
#define PAYCRYPTO_BLOCK_CIPHER_H

#include <cstddef>

#include "clear_key.h"

struct evp_cipher_ctx_st;

namespace paycrypto {

class BlockCipher {
public:
    explicit BlockCipher(const ClearKey& key);
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;
    BlockCipher(BlockCipher&& other) noexcept;
    BlockCipher& operator=(BlockCipher&& other) noexcept;
    ~BlockCipher();

    std::size_t blockSize() const { return blockSize_; }
    KeyAlgorithm algorithm() const { return algorithm_; }
    // size a multiple of blockSize(); in and out may be the same.
    void encryptEcb(const unsigned char* in, unsigned char* out, std::size_t size) const;
    void decryptEcb(const unsigned char* in, unsigned char* out, std::size_t size) const;
    void encryptCbc(const unsigned char* iv, const unsigned char* in, unsigned char* out, std::size_t size) const;
    void decryptCbc(const unsigned char* iv, const unsigned char* in, unsigned char* out, std::size_t size) const;

private:
    void release();
    KeyAlgorithm algorithm_;
    std::size_t blockSize_;
    evp_cipher_ctx_st* encrypt_ = nullptr;
    evp_cipher_ctx_st* decrypt_ = nullptr;
};

} // namespace paycrypto

#endif
