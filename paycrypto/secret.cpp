/*
 * Holds secret bytes and text in owners that wipe their storage on destruction and before
 * assignment replaces it, and draws random bytes from OpenSSL. Moves hand the byte buffer over
 * instead of copying it, so a single owner is left to wipe it.
 */
#include "secret.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>

#include "problems.h"

namespace paycrypto {

SecretBytes::SecretBytes(std::size_t size) : bytes_(size, 0)
{
}

SecretBytes::SecretBytes(const unsigned char* data, std::size_t size) : bytes_(data, data + size)
{
}

SecretBytes::SecretBytes(const SecretBytes& other) : bytes_(other.bytes_)
{
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_))
{
}

SecretBytes& SecretBytes::operator=(const SecretBytes& other)
{
    if (this != &other) {
        // Wiped first, because the assignment may free or overwrite the old buffer.
        wipe();
        bytes_ = other.bytes_;
    }
    return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    wipe();
}

// The sizes are compared openly, but CRYPTO_memcmp takes the same time wherever the contents
// differ.
bool SecretBytes::operator==(const SecretBytes& other) const
{
    return bytes_.size() == other.bytes_.size() &&
        CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

void SecretBytes::wipe()
{
    if (!bytes_.empty()) {
        OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }
    bytes_.clear();
}

SecretText::SecretText(SecretText&& other) noexcept : text_(std::move(other.text_))
{
    // A moved-from string is only guaranteed to be valid, not empty, so it is cleared explicitly.
    other.text_.clear();
}

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        OPENSSL_cleanse(text_.data(), text_.size());
        text_ = std::move(other.text_);
        other.text_.clear();
    }
    return *this;
}

SecretText::~SecretText()
{
    OPENSSL_cleanse(text_.data(), text_.size());
}

void FillRandom(unsigned char* into, std::size_t n, std::string_view field)
{
    while (n > 0) {
        // RAND_bytes takes an int count, so larger requests go in pieces. For n of 0 the loop does
        // not run.
        const std::size_t chunk = std::min<std::size_t>(n, std::numeric_limits<int>::max());
        if (RAND_bytes(into, static_cast<int>(chunk)) != 1) {
            throw Error(std::string(field), Problem::RandomFailed);
        }
        into += chunk;
        n -= chunk;
    }
}

Bytes RandomBytes(std::size_t n, std::string_view field)
{
    Bytes bytes(n);
    FillRandom(bytes.data(), n, field);
    return bytes;
}

} // namespace paycrypto
