/*
 * Sets up one OpenSSL context per direction for a key and runs ECB and CBC over the pair. The
 * constructor widens a DES key to 24 bytes and keys both contexts, and each later operation
 * reaches them through Run. CBC is chained by hand over single ECB blocks, so no IV stays in a
 * context between calls. A moved-from object holds null contexts and must be assigned again before
 * it ciphers.
 */
#include "block_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "problems.h"

namespace paycrypto {

namespace {

// Fetched once; OpenSSL loads its default provider on the first fetch.
const EVP_CIPHER* Fetched(const char* name)
{
    // The reference is kept for the life of the process by the statics in CipherFor. A throw
    // leaves such a static unset, so the next key tries the fetch again.
    const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (cipher == nullptr) {
        throw Error("cipher", Problem::ProviderMissing, name);
    }
    return cipher;
}

const EVP_CIPHER* CipherFor(KeyAlgorithm algorithm, std::size_t size)
{
    if (algorithm == KeyAlgorithm::Des) {
        static const EVP_CIPHER* const tdes = Fetched("DES-EDE3-ECB");
        return tdes;
    }
    static const EVP_CIPHER* const aes128 = Fetched("AES-128-ECB");
    static const EVP_CIPHER* const aes192 = Fetched("AES-192-ECB");
    static const EVP_CIPHER* const aes256 = Fetched("AES-256-ECB");
    // Sizes other than 16 and 24 fall through to AES-256, which relies on ClearKey having checked
    // the length.
    return size == 16 ? aes128 : size == 24 ? aes192 : aes256;
}

EVP_CIPHER_CTX* Keyed(const EVP_CIPHER* cipher, const unsigned char* key, int encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // With padding on, decryption would hold back the last block and Run would see too few bytes
    // written.
    if (ctx == nullptr || EVP_CipherInit_ex2(ctx, cipher, key, nullptr, encrypt, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        throw Error("cipher", Problem::ProviderMissing, EVP_CIPHER_get0_name(cipher));
    }
    return ctx;
}

void Run(EVP_CIPHER_CTX* ctx, const unsigned char* in, unsigned char* out, std::size_t size)
{
    int written = 0;
    // Whole blocks leave nothing buffered, so no final call is needed; 12 bytes under an 8-byte
    // block write only 8 and throw.
    if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(size)) != 1 || written != static_cast<int>(size)) {
        throw Error("cipher", Problem::ProviderMissing, "a block operation");
    }
}

} // namespace

BlockCipher::BlockCipher(const ClearKey& key)
    : algorithm_(key.algorithm()), blockSize_(key.algorithm() == KeyAlgorithm::Des ? 8 : 16)
{
    const EVP_CIPHER* cipher = CipherFor(key.algorithm(), key.size());
    const SecretBytes& bytes = key.bytes();
    SecretBytes material(key.algorithm() == KeyAlgorithm::Des ? 24 : bytes.size());
    if (key.algorithm() == KeyAlgorithm::Des) {
        // K K K for one key, K1 K2 K1 for two, as they are for three.
        for (std::size_t part = 0; part < 3; ++part) {
            // Source offsets for the three parts: 0, 0, 0 for 8 bytes; 0, 8, 0 for 16; 0, 8, 16
            // for 24.
            const std::size_t from = bytes.size() == 8 ? 0 : bytes.size() == 16 ? (part % 2) * 8 : part * 8;
            std::memcpy(material.data() + part * 8, bytes.data() + from, 8);
        }
    } else {
        std::memcpy(material.data(), bytes.data(), bytes.size());
    }
    encrypt_ = Keyed(cipher, material.data(), 1);
    try {
        decrypt_ = Keyed(cipher, material.data(), 0);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the encryption context is
        // freed here.
        release();
        throw;
    }
}

BlockCipher::BlockCipher(BlockCipher&& other) noexcept
    : algorithm_(other.algorithm_), blockSize_(other.blockSize_), encrypt_(other.encrypt_), decrypt_(other.decrypt_)
{
    // Two owners would free the same contexts twice.
    other.encrypt_ = nullptr;
    other.decrypt_ = nullptr;
}

BlockCipher& BlockCipher::operator=(BlockCipher&& other) noexcept
{
    if (this != &other) {
        release();
        algorithm_ = other.algorithm_;
        blockSize_ = other.blockSize_;
        encrypt_ = other.encrypt_;
        decrypt_ = other.decrypt_;
        other.encrypt_ = nullptr;
        other.decrypt_ = nullptr;
    }
    return *this;
}

BlockCipher::~BlockCipher()
{
    release();
}

// EVP_CIPHER_CTX_free wipes the key schedule it holds.
void BlockCipher::release()
{
    EVP_CIPHER_CTX_free(encrypt_);
    EVP_CIPHER_CTX_free(decrypt_);
    encrypt_ = nullptr;
    decrypt_ = nullptr;
}

void BlockCipher::encryptEcb(const unsigned char* in, unsigned char* out, std::size_t size) const
{
    Run(encrypt_, in, out, size);
}

void BlockCipher::decryptEcb(const unsigned char* in, unsigned char* out, std::size_t size) const
{
    Run(decrypt_, in, out, size);
}

void BlockCipher::encryptCbc(const unsigned char* iv, const unsigned char* in, unsigned char* out,
                             std::size_t size) const
{
    unsigned char chain[16];
    // Only the first blockSize_ bytes are used, 8 of the 16 for DES. The caller's iv is not
    // advanced: to continue a message, pass its last ciphertext block.
    std::memcpy(chain, iv, blockSize_);
    for (std::size_t at = 0; at < size; at += blockSize_) {
        for (std::size_t i = 0; i < blockSize_; ++i) {
            chain[i] ^= in[at + i];
        }
        Run(encrypt_, chain, chain, blockSize_);
        std::memcpy(out + at, chain, blockSize_);
    }
    OPENSSL_cleanse(chain, sizeof chain);
}

void BlockCipher::decryptCbc(const unsigned char* iv, const unsigned char* in, unsigned char* out,
                             std::size_t size) const
{
    unsigned char previous[16];
    unsigned char current[16];
    std::memcpy(previous, iv, blockSize_);
    for (std::size_t at = 0; at < size; at += blockSize_) {
        // Kept before out is written, since in place that write destroys the ciphertext the next
        // block is XORed with.
        std::memcpy(current, in + at, blockSize_);
        Run(decrypt_, current, out + at, blockSize_);
        for (std::size_t i = 0; i < blockSize_; ++i) {
            out[at + i] ^= previous[i];
        }
        std::memcpy(previous, current, blockSize_);
    }
    OPENSSL_cleanse(previous, sizeof previous);
    OPENSSL_cleanse(current, sizeof current);
}

} // namespace paycrypto
