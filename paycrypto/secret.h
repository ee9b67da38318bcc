// Bytes that are secret (a clear key, a clear PIN block): wiped with
// OPENSSL_cleanse when freed or overwritten, and never resized, so no copy
// is left behind in memory the allocator takes back.
#ifndef PAYCRYPTO_SECRET_H
#define PAYCRYPTO_SECRET_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace paycrypto {

using Bytes = std::vector<unsigned char>;

class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size);
    SecretBytes(const unsigned char* data, std::size_t size);
    SecretBytes(const SecretBytes& other);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    unsigned char& operator[](std::size_t i) { return bytes_[i]; }
    unsigned char operator[](std::size_t i) const { return bytes_[i]; }
    bool operator==(const SecretBytes& other) const;

private:
    void wipe();
    std::vector<unsigned char> bytes_;
};

// A string holding a secret in text (a key in hex, a PIN): wiped when it
// goes.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string text) : text_(std::move(text)) { }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    ~SecretText();
    std::string_view view() const { return text_; }

private:
    std::string text_;
};

// n bytes from RAND_bytes; field names what they are for in a refusal.
Bytes RandomBytes(std::size_t n, std::string_view field);
void FillRandom(unsigned char* into, std::size_t n, std::string_view field);

} // namespace paycrypto

#endif
