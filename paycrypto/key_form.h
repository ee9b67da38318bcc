// A key encrypted under an LMK or a ZMK, as requests and replies carry it:
// its scheme (the tag that leads it, or none) and its cryptogram. One table
// of schemes gives each its tag, its key length and the variants that
// protect each 8-byte part.
#ifndef PAYCRYPTO_KEY_FORM_H
#define PAYCRYPTO_KEY_FORM_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "secret.h"

namespace paycrypto {

enum class KeyScheme {
    Z,          // single length, no tag
    U,          // double, variant
    T,          // triple, variant
    X,          // double, ANSI X9.17
    Y,          // triple, ANSI X9.17
    Untagged32, // double, as X, no tag (where a key is always double)
};

struct SchemeRow {
    KeyScheme scheme;
    char tag;                              // the scheme's letter; its key carries it unless 0 below
    bool tagged;                           // whether the key form starts with the tag
    std::size_t keyBytes;                  // 8, 16 or 24
    std::array<unsigned char, 3> variants; // XORed onto the protecting key's second part, per 8-byte part
};

const SchemeRow& RowOf(KeyScheme scheme);
// Z, U, T, X or Y, as a key scheme field names it.
KeyScheme SchemeNamed(std::string_view letter, std::string_view field);
// The scheme that has a key of this many bytes and the plain ANSI form.
KeyScheme AnsiSchemeFor(std::size_t keyBytes);

class EncryptedKey {
public:
    EncryptedKey(KeyScheme scheme, Bytes cryptogram);
    // A key form as on the wire: U/T/X/Y and its hex, or 16 or 32 hex.
    static EncryptedKey Parse(std::string_view text, std::string_view field);
    KeyScheme scheme() const { return scheme_; }
    const Bytes& cryptogram() const { return cryptogram_; }
    std::string text() const;
    bool operator==(const EncryptedKey& other) const = default;

private:
    KeyScheme scheme_;
    Bytes cryptogram_;
};

} // namespace paycrypto

#endif
