/*
 * Wraps a key into a TR-31 block and unwraps it again. The key field is a two-byte bit length, the
 * key and padding, and the block is the header followed by the encrypted field and the MAC in hex.
 * KeysFor makes separate encryption and MAC keys from the KBPK. The version row's derived flag
 * sets the order of work: derived versions MAC the clear field and use that MAC as the IV, while
 * the others encrypt first and MAC the result. Unwrapping must follow the same order in reverse.
 */
#include "tr31.h"

#include <openssl/crypto.h>

#include <cstring>

#include "block_cipher.h"
#include "cmac.h"
#include "hex.h"
#include "problems.h"

namespace paycrypto {

namespace {

struct BlockKeys {
    ClearKey encryption;
    ClearKey mac;
};

// Works on a copy of the key's bytes, so one KBPK can yield both variants.
ClearKey Xored(const ClearKey& kbpk, unsigned char with)
{
    SecretBytes bytes = kbpk.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] ^= with;
    }
    return ClearKey(kbpk.algorithm(), std::move(bytes), "kbpk");
}

// CMAC under the KBPK over counter, usage, 00, algorithm, bits, until the
// KBPK's length is filled.
ClearKey Derived(const ClearKey& kbpk, unsigned char usage)
{
    const BlockCipher cipher(kbpk);
    const bool aes = kbpk.algorithm() == KeyAlgorithm::Aes;
    // AES keys of 16, 24 and 32 bytes give 2, 3 and 4; TDES keys give 0 for 16 bytes and 1 for 24.
    const unsigned char algorithm = aes ? static_cast<unsigned char>(kbpk.size() / 8) : (kbpk.size() == 16 ? 0 : 1);
    const std::size_t bits = kbpk.size() * 8;
    SecretBytes key(kbpk.size());
    // One CMAC gives one cipher block, so a 24-byte TDES key takes three rounds of 8 bytes, and a
    // 24-byte AES key takes 16 bytes and then 8 of the second. The counter makes each round's
    // output differ.
    for (unsigned char counter = 1, at = 0; at < key.size(); ++counter) {
        const unsigned char input[8] = {counter,
                                        0,
                                        usage,
                                        0,
                                        0,
                                        algorithm,
                                        static_cast<unsigned char>(bits >> 8),
                                        static_cast<unsigned char>(bits & 0xFF)};
        const Bytes part = Cmac(cipher, input, sizeof input);
        const std::size_t take = std::min(part.size(), key.size() - at);
        std::memcpy(key.data() + at, part.data(), take);
        at = static_cast<unsigned char>(at + take);
    }
    return ClearKey(kbpk.algorithm(), std::move(key), "kbpk");
}

// Ties the version to the KBPK before any key is made from it: D needs AES, the others TDES, and a
// single-length DES key of 8 bytes is refused.
const Tr31VersionRow& Checked(const ClearKey& kbpk, char version, std::string_view field)
{
    const Tr31VersionRow& row = Tr31Version(version, field);
    const KeyAlgorithm wanted = version == 'D' ? KeyAlgorithm::Aes : KeyAlgorithm::Des;
    if (kbpk.algorithm() != wanted || (wanted == KeyAlgorithm::Des && kbpk.size() == 8)) {
        throw Error("kbpk", Problem::WrongLength,
                    version == 'D' ? "an AES key (32, 48 or 64 hex digits) for version D"
                                   : "a TDES key (32 or 48 hex digits) for versions A, B and C");
    }
    return row;
}

BlockKeys KeysFor(const ClearKey& kbpk, const Tr31VersionRow& version)
{
    // The usage value, 0 for encryption and 1 for the MAC, is what keeps the two derived keys
    // apart.
    if (version.derived) {
        return {Derived(kbpk, 0), Derived(kbpk, 1)};
    }
    return {Xored(kbpk, 0x45), Xored(kbpk, 0x4D)};
}

// Versions A and C: TDES CBC-MAC (zero padding) over the header and the
// encrypted field; B and D: CMAC over the header and the clear field.
Bytes MacOf(const ClearKey& macKey, const Tr31VersionRow& version, const std::string& header,
            const unsigned char* field, std::size_t fieldSize)
{
    Bytes input(header.begin(), header.end());
    input.insert(input.end(), field, field + fieldSize);
    const BlockCipher cipher(macKey);
    if (version.derived) {
        Bytes mac = Cmac(cipher, input);
        mac.resize(version.macBytes);
        return mac;
    }
    // Rounds up to whole 8-byte blocks: 45 bytes become 52 / 8 * 8 = 48, and 40 stay 40.
    input.resize((input.size() + 7) / 8 * 8, 0);
    Bytes chain(8, 0);
    for (std::size_t at = 0; at < input.size(); at += 8) {
        for (std::size_t i = 0; i < 8; ++i) {
            chain[i] ^= input[at + i];
        }
        cipher.encryptEcb(chain.data(), chain.data(), 8);
    }
    // Only the leading macBytes of the last chain block are kept.
    chain.resize(version.macBytes);
    return chain;
}

// Any letter other than A counts as DES.
KeyAlgorithm AlgorithmOfKey(char algorithm)
{
    return algorithm == 'A' ? KeyAlgorithm::Aes : KeyAlgorithm::Des;
}

} // namespace

std::string Tr31WrapWithPadding(const ClearKey& kbpk, std::string_view headerText, const ClearKey& key,
                                const SecretBytes& padding)
{
    std::size_t consumed = 0;
    const Tr31Header header = ParseTr31Header(headerText, "header", &consumed);
    // The header must be used up entirely, since its full text length goes into the block length
    // below.
    if (consumed != headerText.size()) {
        throw Error("header", Problem::BadHeader, "characters after the optional blocks");
    }
    const Tr31VersionRow& version = Checked(kbpk, header.version, "header");
    if (key.algorithm() != AlgorithmOfKey(header.algorithm)) {
        throw Error("key", Problem::WrongLength, header.algorithm == 'A' ? "an AES key for algorithm A" : "a DES key");
    }
    SecretBytes field(2 + key.size() + padding.size());
    // A 16-byte key with 6 bytes of padding makes 24, which fits a block size of 8.
    if (field.size() % version.blockSize != 0) {
        throw Error("padding", Problem::NotBlockMultiple, std::to_string(version.blockSize));
    }
    // The length is in bits, high byte first: 16 bytes give 00 80 and 32 bytes give 01 00.
    field[0] = static_cast<unsigned char>(key.size() * 8 >> 8);
    field[1] = static_cast<unsigned char>(key.size() * 8 & 0xFF);
    std::memcpy(field.data() + 2, key.bytes().data(), key.size());
    std::memcpy(field.data() + 2 + key.size(), padding.data(), padding.size());
    // Counted in characters, with two hex digits per byte: a 16-character header, a 24-byte field
    // and a 4-byte MAC give 16 + 48 + 8 = 72. It must be set in the header before the MAC is
    // taken, because the MAC covers the header.
    const std::size_t length = headerText.size() + 2 * field.size() + 2 * version.macBytes;
    const std::string sent = header.text(length);
    const BlockKeys keys = KeysFor(kbpk, version);
    const BlockCipher encryption(keys.encryption);
    Bytes encrypted(field.size());
    Bytes mac;
    if (version.derived) {
        // The MAC has to exist before encryption, because it serves as the IV.
        mac = MacOf(keys.mac, version, sent, field.data(), field.size());
        Bytes iv(mac);
        iv.resize(version.blockSize, 0);
        encryption.encryptCbc(iv.data(), field.data(), encrypted.data(), field.size());
    } else {
        // Here the IV is the start of the header text, and the MAC needs the encrypted field, so
        // it comes second.
        encryption.encryptCbc(reinterpret_cast<const unsigned char*>(sent.data()), field.data(), encrypted.data(),
                              field.size());
        mac = MacOf(keys.mac, version, sent, encrypted.data(), encrypted.size());
    }
    return sent + ToHex(encrypted) + ToHex(mac);
}

std::string Tr31Wrap(const ClearKey& kbpk, std::string_view header, const ClearKey& key)
{
    // An empty header is looked up as version '?' so that header[0] is not read.
    const Tr31VersionRow& version = Tr31Version(header.empty() ? '?' : header[0], "header");
    // A 16-byte key with block size 8 gives 18 % 8 = 2 and so 6 bytes of padding. The outer
    // remainder turns a full block of padding into none.
    SecretBytes padding((version.blockSize - (2 + key.size()) % version.blockSize) % version.blockSize);
    FillRandom(padding.data(), padding.size(), "key block padding");
    return Tr31WrapWithPadding(kbpk, header, key, padding);
}

Tr31Unwrapped Tr31Unwrap(const ClearKey& kbpk, std::string_view block)
{
    const Tr31Parts parts = ParseTr31(block, "block");
    const Tr31VersionRow& version = Checked(kbpk, parts.header.version, "block");
    const BlockKeys keys = KeysFor(kbpk, version);
    const BlockCipher encryption(keys.encryption);
    SecretBytes field(parts.keyField.size());
    bool verified = false;
    // The MAC of these versions covers the clear field, so decryption has to come first; the
    // result is not used until the MAC has matched. The other branch verifies before it decrypts.
    if (version.derived) {
        Bytes iv(parts.mac);
        iv.resize(version.blockSize, 0);
        encryption.decryptCbc(iv.data(), parts.keyField.data(), field.data(), field.size());
        const Bytes mac = MacOf(keys.mac, version, parts.headerText, field.data(), field.size());
        verified = CRYPTO_memcmp(mac.data(), parts.mac.data(), mac.size()) == 0;
    } else {
        const Bytes mac = MacOf(keys.mac, version, parts.headerText, parts.keyField.data(), parts.keyField.size());
        verified = CRYPTO_memcmp(mac.data(), parts.mac.data(), mac.size()) == 0;
        if (verified) {
            encryption.decryptCbc(reinterpret_cast<const unsigned char*>(parts.headerText.data()),
                                  parts.keyField.data(), field.data(), field.size());
        }
    }
    if (!verified) {
        throw Error("block", Problem::MacMismatch);
    }
    const std::size_t bits = static_cast<std::size_t>(field[0]) << 8 | field[1];
    // The length must be whole bytes and fit behind the two length bytes: a 24-byte field allows
    // at most 176 bits.
    if (bits % 8 != 0 || bits / 8 > field.size() - 2) {
        throw Error("block", Problem::BadHeader, "the key length in the key field");
    }
    const std::size_t size = bits / 8;
    // Whatever follows the key is returned as padding: 00 80 in a 24-byte field gives a 16-byte
    // key and 6 bytes of padding.
    return Tr31Unwrapped{parts.header,
                         ClearKey(AlgorithmOfKey(parts.header.algorithm), SecretBytes(field.data() + 2, size), "block"),
                         SecretBytes(field.data() + 2 + size, field.size() - 2 - size)};
}

} // namespace paycrypto
