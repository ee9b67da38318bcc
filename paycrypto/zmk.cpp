/*
 * Encrypts and decrypts keys under a clear DES key, passing its bytes to the shared EncryptParts
 * and DecryptParts.
 */
#include "zmk.h"

#include "problems.h"

namespace paycrypto {

namespace {

const SecretBytes& ZmkBytes(const ClearKey& zmk)
{
    // Both directions pass through this check, so a key of another algorithm throws before any
    // encryption or decryption.
    if (zmk.algorithm() != KeyAlgorithm::Des) {
        throw Error("zmk", Problem::WrongLength, HexLengthsOf(KeyAlgorithm::Des));
    }
    return zmk.bytes();
}

} // namespace

EncryptedKey EncryptUnderZmk(const ClearKey& zmk, KeyScheme scheme, const ClearKey& key)
{
    return EncryptParts(ZmkBytes(zmk), scheme, key, "zmk");
}

ClearKey DecryptUnderZmk(const ClearKey& zmk, const EncryptedKey& key, ParityRule parity, std::string_view field)
{
    return DecryptParts(ZmkBytes(zmk), key, parity, field, "zmk");
}

} // namespace paycrypto
