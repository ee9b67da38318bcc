/*
 * Computes MACs over padded data with DES, TDES or AES keys. ComputeMac checks that the key suits
 * the algorithm, pads through PadForMac where the algorithm needs it, and chains the blocks with
 * CbcLast; AES goes to Cmac instead. The chaining relies on the padding, which returns at least
 * one block and whole blocks only. The two lookup functions for names turn command codes into the
 * enum values used here.
 */
#include "mac.h"

#include <array>
#include <cstring>

#include "block_cipher.h"
#include "cmac.h"
#include "problems.h"

namespace paycrypto {

namespace {

// The first row doubles as the fallback of RowOf. A new code also has to be added to the refusal
// text in MacAlgorithmNamed.
constexpr std::array kAlgorithms{
    MacAlgorithmRow{MacAlgorithm::Iso9797Alg1, "1", "ISO 9797-1 MAC algorithm 1"},
    MacAlgorithmRow{MacAlgorithm::Iso9797Alg3, "3", "ISO 9797-1 MAC algorithm 3 (ANSI X9.19)"},
    MacAlgorithmRow{MacAlgorithm::AnsiX99, "x9.9", "ANSI X9.9"},
    MacAlgorithmRow{MacAlgorithm::AesCmac, "cmac", "AES-CMAC"},
};

// The last block of CBC over data (whole blocks) under cipher, zero IV.
Bytes CbcLast(const BlockCipher& cipher, const Bytes& data, std::size_t upTo)
{
    const std::size_t n = cipher.blockSize();
    Bytes chain(n, 0);
    // upTo must be a multiple of the block size and no larger than data, or the inner loop would
    // read past the end. With upTo 0 the result is the zero block.
    for (std::size_t at = 0; at < upTo; at += n) {
        for (std::size_t i = 0; i < n; ++i) {
            chain[i] ^= data[at + i];
        }
        // Encrypts in place, so chain is both this block's output and the value XORed into the
        // next block.
        cipher.encryptEcb(chain.data(), chain.data(), n);
    }
    return chain;
}

const ClearKey& DesKey(const ClearKey& key, std::size_t size, const char* expected)
{
    // A size of 0 means a DES key of whatever length; otherwise the length must match exactly.
    if (key.algorithm() != KeyAlgorithm::Des || (size != 0 && key.size() != size)) {
        throw Error("key", Problem::WrongLength, expected);
    }
    return key;
}

} // namespace

const MacAlgorithmRow& RowOf(MacAlgorithm algorithm)
{
    for (const MacAlgorithmRow& row : kAlgorithms) {
        if (row.algorithm == algorithm) {
            return row;
        }
    }
    return kAlgorithms.front();
}

MacAlgorithm MacAlgorithmNamed(std::string_view code, std::string_view field)
{
    for (const MacAlgorithmRow& row : kAlgorithms) {
        if (row.code == code) {
            return row.algorithm;
        }
    }
    throw Error(std::string(field), Problem::UnknownFormat, "1, 3, x9.9, cmac");
}

MacPadding MacPaddingNamed(std::string_view code, std::string_view field)
{
    if (code == "0") {
        return MacPadding::Method0;
    }
    if (code == "1") {
        return MacPadding::Method1;
    }
    if (code == "2") {
        return MacPadding::Method2;
    }
    throw Error(std::string(field), Problem::UnknownFormat, "0, 1, 2");
}

Bytes PadForMac(const Bytes& data, MacPadding padding, std::size_t blockSize)
{
    Bytes padded = data;
    switch (padding) {
    case MacPadding::Method0:
        // Empty data is refused as well, although 0 is a multiple of the block size, because there
        // would be no block to encrypt.
        if (data.empty() || data.size() % blockSize != 0) {
            throw Error("data", Problem::NotBlockMultiple, std::to_string(blockSize));
        }
        break;
    case MacPadding::Method1:
        // Data already in whole blocks stays as it is. With blocks of 8, 10 bytes grow to (10 / 8
        // + 1) * 8 = 16, and empty data becomes one zero block.
        if (padded.empty() || padded.size() % blockSize != 0) {
            padded.resize((padded.size() / blockSize + 1) * blockSize, 0);
        }
        break;
    case MacPadding::Method2:
        padded.push_back(0x80);
        // Rounds up after the 0x80 marker is added, so full blocks gain another: 8 bytes become 9,
        // then (9 + 7) / 8 * 8 = 16.
        padded.resize((padded.size() + blockSize - 1) / blockSize * blockSize, 0);
        break;
    }
    return padded;
}

Bytes ComputeMac(MacAlgorithm algorithm, const ClearKey& key, const Bytes& data, MacPadding padding)
{
    switch (algorithm) {
    case MacAlgorithm::Iso9797Alg1: {
        // A single, double or triple length key is accepted, and the whole key is used for each
        // block.
        const BlockCipher cipher(DesKey(key, 0, "16, 32 or 48 hex digits"));
        const Bytes padded = PadForMac(data, padding, 8);
        return CbcLast(cipher, padded, padded.size());
    }
    case MacAlgorithm::Iso9797Alg3: {
        const ClearKey& whole = DesKey(key, 16, "32 hex digits");
        // The first 8 bytes alone serve as a single DES key for the chaining; both is needed for
        // the final block only.
        const BlockCipher left(ClearKey(KeyAlgorithm::Des, SecretBytes(whole.bytes().data(), 8), "key"));
        const BlockCipher both(whole);
        const Bytes padded = PadForMac(data, padding, 8);
        // Single DES under the left half to the last block; the last block
        // then E(left) D(right) E(left), which is TDES under the whole key.
        Bytes chain = CbcLast(left, padded, padded.size() - 8);
        // The padded data has at least 8 bytes, so the size - 8 above cannot wrap. For a single
        // block, CbcLast returns zeros and chain becomes that block itself.
        for (std::size_t i = 0; i < 8; ++i) {
            chain[i] ^= padded[padded.size() - 8 + i];
        }
        both.encryptEcb(chain.data(), chain.data(), 8);
        return chain;
    }
    case MacAlgorithm::AnsiX99: {
        const BlockCipher cipher(DesKey(key, 8, "16 hex digits"));
        // Uses Method1 whatever the caller passed as padding.
        const Bytes padded = PadForMac(data, MacPadding::Method1, 8);
        return CbcLast(cipher, padded, padded.size());
    }
    case MacAlgorithm::AesCmac:
        if (key.algorithm() != KeyAlgorithm::Aes) {
            throw Error("key", Problem::WrongLength, HexLengthsOf(KeyAlgorithm::Aes));
        }
        // Passes the data unpadded, as CMAC treats an incomplete last block itself.
        return Cmac(BlockCipher(key), data);
    }
    // Each enumerator above returns or throws, so this is reached only by a value outside the
    // enum.
    return {};
}

} // namespace paycrypto
