// Round trips over random keys: what is encrypted comes back, for every
// scheme under the LMK and a ZMK and every PIN block format; and the
// library's CMAC agrees with NIST's examples and with OpenSSL's own.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

#include "block_cipher.h"
#include "cmac.h"
#include "ibm3624.h"
#include "lmk.h"
#include "parity_kcv.h"
#include "pinblock.h"
#include "test_keys.h"
#include "zmk.h"

namespace paycrypto {
namespace {

using testing::TestLmk;

// Encrypts random keys and PINs, decrypts the result and compares the two ends, with parameter
// rows choosing the scheme or the PIN block format. A round trip also passes when both directions
// share one mistake, so CMAC, parity and the IBM 3624 offset are checked against fixed values or a
// second implementation as well. The LMK tests read one LmkSet, which TestLmk loads on first use
// and keeps for the rest of the run. Keys are drawn inside the test bodies, so a failing run need
// not fail again with the same key.
struct SchemeCase {
    const char* name;
    KeyScheme scheme;
};

class SchemeRoundTrips : public ::testing::TestWithParam<SchemeCase> { };

TEST_P(SchemeRoundTrips, UnderTheLmkAndAZmk)
{
    // The scheme's table row sets the length, so the random keys below have the size that this
    // scheme carries.
    const std::size_t size = RowOf(GetParam().scheme).keyBytes;
    // Names of two and of three characters are mixed on purpose, as KeyTypeNamed accepts both; the
    // type is printed on failure because the loop hides which one broke.
    for (const char* type : {"000", "001", "002", "402", "003", "00A", "0E"}) {
        const ClearKey key = ClearKey::Random(KeyAlgorithm::Des, size);
        const LmkKeyType keyType = KeyTypeNamed(type, "key type");
        const EncryptedKey under = EncryptUnderLmk(TestLmk(), keyType, GetParam().scheme, key);
        // Going through text() and Parse makes the written form part of the round trip: the scheme
        // has to be recovered from the string alone.
        EXPECT_EQ(DecryptUnderLmk(TestLmk(), keyType, EncryptedKey::Parse(under.text(), "key")), key) << type;
    }
    // Double and triple length ZMKs. The carried key keeps the scheme's size, whatever the size of
    // the ZMK.
    for (const std::size_t zmkSize : {16u, 24u}) {
        const ClearKey zmk = ClearKey::Random(KeyAlgorithm::Des, zmkSize);
        const ClearKey key = ClearKey::Random(KeyAlgorithm::Des, size);
        const EncryptedKey under = EncryptUnderZmk(zmk, GetParam().scheme, key);
        EXPECT_EQ(DecryptUnderZmk(zmk, EncryptedKey::Parse(under.text(), "key")), key);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, SchemeRoundTrips,
                         ::testing::Values(SchemeCase{"z", KeyScheme::Z}, SchemeCase{"u", KeyScheme::U},
                                           SchemeCase{"t", KeyScheme::T}, SchemeCase{"x", KeyScheme::X},
                                           SchemeCase{"y", KeyScheme::Y}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(KeyTypes, AVariantChangesTheCryptogramAndThePairNamesTheSame)
{
    // One key serves all the comparisons, so a difference can come only from the key type.
    const ClearKey key = ClearKey::Random(KeyAlgorithm::Des, 16);
    const auto under = [&](const char* type) {
        return EncryptUnderLmk(TestLmk(), KeyTypeNamed(type, "t"), KeyScheme::U, key);
    };
    EXPECT_NE(under("002"), under("402"));
    // Equality can be tested on the cryptograms because this encryption adds nothing random: same
    // key, type and scheme give the same result.
    EXPECT_EQ(under("02"), under("002"));
    EXPECT_EQ(under("00"), under("000"));
    EXPECT_NE(under("000"), under("100"));
}

class PinBlockRoundTrips : public ::testing::TestWithParam<const char*> { };

TEST_P(PinBlockRoundTrips, EveryPinLengthComesBack)
{
    const PinBlockFormat format = PinBlockFormatNamed(GetParam(), "format");
    // Nineteen digits, the longest PAN that ISO/IEC 7812 allows.
    const Pan pan("5432109876543210987", "pan");
    // Lengths 4, 5, 6 and 12. The odd length ends in the middle of a byte, and 000000 would be
    // lost if a PIN were ever handled as a number.
    for (const char* pin : {"1234", "98765", "000000", "123456789012"}) {
        // The format's row names the cipher; 16 bytes suit both, as a double length TDES key or an
        // AES-128 key.
        const ClearKey key = ClearKey::Random(RowOf(format).cipher, 16);
        const BlockCipher cipher(key);
        const PinBlock block = EncryptPin(format, pin, pan, cipher);
        EXPECT_EQ(DecryptPin(block, pan, cipher).view(), pin);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, PinBlockRoundTrips, ::testing::Values("01", "03", "05", "47", "48"),
                         [](const auto& param) { return "format_" + std::string(param.param); });

TEST(PinBlockFill, FormatsOneThreeAndFourDifferEachTime)
{
    const Pan pan("4000001234567899", "pan");
    for (const char* code : {"05", "47"}) {
        const PinBlockFormat format = PinBlockFormatNamed(code, "format");
        // A four-digit PIN leaves ten of the sixteen nibbles to the fill, so two equal blocks by
        // chance are very unlikely.
        EXPECT_NE(EncodeClearPinBlock(format, "4711", pan), EncodeClearPinBlock(format, "4711", pan)) << code;
    }
    const BlockCipher aes(ClearKey::Random(KeyAlgorithm::Aes, 16));
    // Key, PIN and PAN are the same in both calls, so only the fill can make the encrypted blocks
    // differ.
    EXPECT_NE(EncryptPin(PinBlockFormat::Iso4, "4711", pan, aes).block(),
              EncryptPin(PinBlockFormat::Iso4, "4711", pan, aes).block());
    const std::string iso3 = ToHex(EncodeClearPinBlock(PinBlockFormat::Iso3, "4711", pan));
    // Control digit 3, length 4, then the PIN. The PAN field XORed over these six digits is 000000
    // for this PAN, so they stay readable; the random fill starts right after them.
    EXPECT_EQ(iso3.substr(0, 6), "344711");
}

TEST(Ibm3624, OffsetAndPinFromOffsetAreInverse)
{
    const BlockCipher pvk(ClearKey::Random(KeyAlgorithm::Des, 16));
    const Pan pan("4000001234567899", "pan");
    // The table maps the hex digits 0 to F to decimal ones, A to F becoming 0 to 5. The 6 matches
    // the length of the PIN used below.
    const Ibm3624Inputs inputs{"1234567N", "0123456789012345", 6};
    // The offset is the PIN minus the natural PIN, digit by digit modulo 10: a PIN digit 2 over a
    // natural 7 gives 5, as 7 + 5 = 12.
    const std::string offset = PinOffset(pvk, pan, inputs, "271828");
    // An offset is twelve characters long, so six digits are followed by six F.
    EXPECT_EQ(offset.substr(6), "FFFFFF");
    EXPECT_EQ(PinFromOffset(pvk, pan, inputs, offset).view(), "271828");
    // The natural PIN has offset zero.
    const SecretText natural = NaturalPin(pvk, pan, inputs);
    EXPECT_EQ(PinOffset(pvk, pan, inputs, natural.view()), "000000FFFFFF");
}

struct CmacCase {
    const char* name;
    const char* key;
    const char* message;
    const char* mac;
};

class NistCmac : public ::testing::TestWithParam<CmacCase> { };

TEST_P(NistCmac, MatchesTheExamples)
{
    const BlockCipher cipher(testing::Aes(GetParam().key));
    EXPECT_EQ(ToHex(Cmac(cipher, FromHex(GetParam().message, "message"))), GetParam().mac);
}

// The rows take the two ways CMAC can end: the empty message is padded and masked with the second
// subkey, the full 16-byte block is masked with the first.
INSTANTIATE_TEST_SUITE_P(Sp800_38b, NistCmac,
                         ::testing::Values(CmacCase{"aes128_empty", "2B7E151628AED2A6ABF7158809CF4F3C", "",
                                                    "BB1D6929E95937287FA37D129B756746"},
                                           CmacCase{"aes128_one_block", "2B7E151628AED2A6ABF7158809CF4F3C",
                                                    "6BC1BEE22E409F96E93D7E117393172A",
                                                    "070A16B46B4D4144F79BDD9DD04A287C"}),
                         [](const auto& param) { return std::string(param.param.name); });

// OpenSSL's CMAC over random keys and lengths, TDES and AES.
Bytes OpenSslCmac(const char* cipherName, const unsigned char* key, std::size_t keySize, const Bytes& data)
{
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // OpenSSL's constructor takes a non-const pointer, hence the cast; size 0 makes it measure the
    // string itself. CMAC wants the CBC form of the cipher's name.
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("cipher", const_cast<char*>(cipherName), 0),
                           OSSL_PARAM_construct_end()};
    // Room for an AES block; TDES yields 8 bytes, and the resize below cuts the buffer to what was
    // written.
    Bytes out(16);
    std::size_t size = 0;
    // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot be used
    // in a function that returns Bytes.
    EXPECT_EQ(EVP_MAC_init(ctx, key, keySize, params), 1);
    EXPECT_EQ(EVP_MAC_update(ctx, data.data(), data.size()), 1);
    EXPECT_EQ(EVP_MAC_final(ctx, out.data(), &size, out.size()), 1);
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    out.resize(size);
    return out;
}

TEST(Cmac, AgreesWithOpenSslOverRandomKeysAndLengths)
{
    // Lengths 0, 3, 6 up to 39. Of these, 24 is the non-empty one that fills whole TDES blocks; a
    // whole AES block is covered by the NIST row above.
    for (std::size_t length = 0; length < 40; length += 3) {
        const Bytes data = RandomBytes(length, "data");
        const ClearKey aes = ClearKey::Random(KeyAlgorithm::Aes, 32);
        EXPECT_EQ(Cmac(BlockCipher(aes), data), OpenSslCmac("AES-256-CBC", aes.bytes().data(), 32, data));
        const ClearKey tdes = ClearKey::Random(KeyAlgorithm::Des, 24);
        EXPECT_EQ(Cmac(BlockCipher(tdes), data), OpenSslCmac("DES-EDE3-CBC", tdes.bytes().data(), 24, data));
    }
}

TEST(Parity, RandomDesKeysHaveItAndFixingMendsEveryByte)
{
    EXPECT_TRUE(HasOddParity(ClearKey::Random(KeyAlgorithm::Des, 24).bytes()));
    // 00 has no bits set and FF has eight, so both bytes are even.
    SecretBytes even = SecretFromHex("0000000000000000FFFFFFFFFFFFFFFF", "key");
    EXPECT_FALSE(HasOddParity(even));
    FixOddParity(even);
    // Only the lowest bit of a byte changes, 00 to 01 and FF to FE. DES ignores that bit, so the
    // key still enciphers as before.
    EXPECT_EQ(ToHex(even), "0101010101010101FEFEFEFEFEFEFEFE");
}

} // namespace
} // namespace paycrypto
