// TR-31 key blocks, wrapped and unwrapped under a key block protection key
// (KBPK): versions A and C bind the key by variants of the KBPK (TDES
// CBC, CBC-MAC), B and D by keys derived with CMAC (TDES, AES).
#ifndef PAYCRYPTO_TR31_H
#define PAYCRYPTO_TR31_H

#include <string>
#include <string_view>

#include "clear_key.h"
#include "secret.h"
#include "tr31_header.h"

namespace paycrypto {

struct Tr31Unwrapped {
    Tr31Header header;
    ClearKey key;
    SecretBytes padding; // the key field's fill after the key
};

// header: the 16 characters and any optional blocks; its length field is
// filled in. The key field is padded to the cipher's block with random bytes.
std::string Tr31Wrap(const ClearKey& kbpk, std::string_view header, const ClearKey& key);
// The same with the fill given, so a known block can be made again.
std::string Tr31WrapWithPadding(const ClearKey& kbpk, std::string_view header, const ClearKey& key,
                                const SecretBytes& padding);
// Refuses a block whose structure or MAC is wrong, before any key is read.
Tr31Unwrapped Tr31Unwrap(const ClearKey& kbpk, std::string_view block);

} // namespace paycrypto

#endif
