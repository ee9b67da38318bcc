// The test LMK and clear keys from hex, for the library's tests.
#ifndef PAYCRYPTO_TEST_KEYS_H
#define PAYCRYPTO_TEST_KEYS_H

#include <string_view>

#include "clear_key.h"
#include "hex.h"
#include "lmk_file.h"

namespace paycrypto::testing {

inline const LmkSet& TestLmk()
{
    static const LmkSet lmk = ReadLmkFile(TEST_LMK_FILE);
    return lmk;
}

inline ClearKey Des(std::string_view hex)
{
    return ClearKey::FromHex(KeyAlgorithm::Des, hex, "test key");
}

inline ClearKey Aes(std::string_view hex)
{
    return ClearKey::FromHex(KeyAlgorithm::Aes, hex, "test key");
}

inline Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace paycrypto::testing

#endif
