// The key-form parser on any text: a refusal is an Error; a key it reads
// is printed back as the same text (upper case), and decrypts under the
// test LMK's pair 04-05 without a fault, whatever its parity.
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hex.h"
#include "key_form.h"
#include "lmk.h"
#include "problems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    paycrypto::EncryptedKey key(paycrypto::KeyScheme::Z, paycrypto::Bytes(8));
    try {
        key = paycrypto::EncryptedKey::Parse(text, "key");
    } catch (const paycrypto::Error&) {
        return 0;
    }
    std::string upper = text;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (key.text() != upper) {
        std::abort();
    }
    static const paycrypto::LmkSet lmk = [] {
        std::array<paycrypto::SecretBytes, paycrypto::kLmkPairs> pairs;
        for (auto& pair : pairs) {
            pair = paycrypto::SecretFromHex("40404040404040405151515151515151", "pair");
        }
        return paycrypto::LmkSet(std::move(pairs));
    }();
    const paycrypto::ClearKey clear =
        paycrypto::DecryptUnderLmk(lmk, paycrypto::KeyTypeNamed("000", "type"), key, paycrypto::ParityRule::Ignore);
    if (clear.size() != key.cryptogram().size()) {
        std::abort();
    }
    return 0;
}
