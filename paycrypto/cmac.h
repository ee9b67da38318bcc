// CMAC (NIST SP 800-38B, ISO 9797-1 MAC algorithm 5) over a kept cipher,
// so that the key schedule of the key is reused: AES and TDES alike.
#ifndef PAYCRYPTO_CMAC_H
#define PAYCRYPTO_CMAC_H

#include <cstddef>

#include "block_cipher.h"
#include "secret.h"

namespace paycrypto {

// The whole CMAC, one block long.
Bytes Cmac(const BlockCipher& cipher, const unsigned char* data, std::size_t size);
inline Bytes Cmac(const BlockCipher& cipher, const Bytes& data)
{
    return Cmac(cipher, data.data(), data.size());
}

} // namespace paycrypto

#endif
