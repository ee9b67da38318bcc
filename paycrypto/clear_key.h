// A key in clear: its algorithm and its bytes, checked for a length the
// algorithm has. DES keys are single, double or triple length (8, 16, 24
// bytes); AES keys 16, 24 or 32.
#ifndef PAYCRYPTO_CLEAR_KEY_H
#define PAYCRYPTO_CLEAR_KEY_H

#include <string>
#include <string_view>

#include "secret.h"

namespace paycrypto {

enum class KeyAlgorithm { Des, Aes };

class ClearKey {
public:
    // field names the key in a refusal.
    ClearKey(KeyAlgorithm algorithm, SecretBytes bytes, std::string_view field);
    static ClearKey FromHex(KeyAlgorithm algorithm, std::string_view hex, std::string_view field);
    // Random bytes of size (DES keys with odd parity).
    static ClearKey Random(KeyAlgorithm algorithm, std::size_t size);

    KeyAlgorithm algorithm() const { return algorithm_; }
    const SecretBytes& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // The clear key in hex, for a caller that is asked to show it.
    std::string hex() const;
    bool operator==(const ClearKey& other) const = default;

private:
    KeyAlgorithm algorithm_;
    SecretBytes bytes_;
};

// The lengths, in hex digits, a key of this algorithm may have ("16, 32 or 48").
std::string HexLengthsOf(KeyAlgorithm algorithm);

} // namespace paycrypto

#endif
