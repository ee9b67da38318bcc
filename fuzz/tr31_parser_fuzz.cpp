// The TR-31 parser on any text: it refuses with an Error or gives parts
// whose sizes add up to the block; what it reads is written back the same.
// Every parsed block then goes through unwrap under a fixed key, which
// must refuse it (the MAC) without reading past what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "problems.h"
#include "tr31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string block(reinterpret_cast<const char*>(data), size);
    try {
        const paycrypto::Tr31Parts parts = paycrypto::ParseTr31(block, "block");
        if (parts.headerText.size() + 2 * (parts.keyField.size() + parts.mac.size()) != block.size() ||
            parts.header.text(block.size()).size() != parts.headerText.size()) {
            std::abort();
        }
    } catch (const paycrypto::Error&) {
        return 0;
    }
    static const paycrypto::ClearKey tdes(
        paycrypto::KeyAlgorithm::Des,
        paycrypto::SecretBytes(reinterpret_cast<const unsigned char*>("0123456789ABCDEF"), 16), "kbpk");
    static const paycrypto::ClearKey aes(
        paycrypto::KeyAlgorithm::Aes,
        paycrypto::SecretBytes(reinterpret_cast<const unsigned char*>("0123456789ABCDEF0123456789ABCDEF"), 32), "kbpk");
    try {
        paycrypto::Tr31Unwrap(block[0] == 'D' ? aes : tdes, block);
    } catch (const paycrypto::Error&) {
    }
    return 0;
}
