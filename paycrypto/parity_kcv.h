// Odd parity of DES keys, and key check values: DES and TDES encrypt eight
// zero bytes; AES by CMAC over sixteen zero bytes (ANSI X9.24-1:2017) or,
// the older way, encrypts them (ECB).
#ifndef PAYCRYPTO_PARITY_KCV_H
#define PAYCRYPTO_PARITY_KCV_H

#include <cstddef>
#include <string>
#include <string_view>

#include "clear_key.h"
#include "secret.h"

namespace paycrypto {

bool HasOddParity(const unsigned char* data, std::size_t size);
inline bool HasOddParity(const SecretBytes& bytes)
{
    return HasOddParity(bytes.data(), bytes.size());
}
void FixOddParity(SecretBytes& bytes);
// Refuses a DES key without odd parity, naming field.
void RequireOddParity(const ClearKey& key, std::string_view field);

enum class AesKcvMethod { Cmac, Ecb };

// The check value in hex, its first hexDigits (6 or 16; at most the block).
std::string KeyCheckValue(const ClearKey& key, std::size_t hexDigits, AesKcvMethod method = AesKcvMethod::Cmac);

} // namespace paycrypto

#endif
