// Every worked example of the host command facts, as one table per
// calculator: each row a named case, computed by the library from its
// inputs and compared with the published answer.
#include <gtest/gtest.h>

#include <string>

#include "block_cipher.h"
#include "cvv.h"
#include "lmk.h"
#include "mac.h"
#include "parity_kcv.h"
#include "pinblock.h"
#include "pvv.h"
#include "test_keys.h"
#include "zmk.h"

namespace paycrypto {
namespace {

using testing::Des;
using testing::TestLmk;

// Calculates check values, cryptograms, PIN blocks and MACs from fixed inputs and compares them
// with fixed answers, in both directions where a key or PIN can be recovered. The LMK check value
// matters to the tables after it: KeysUnderTheLmk uses the same TestLmk, so a wrong LMK file fails
// here as well as there. Several clear keys and one PAN come back in more than one test, which
// helps to tell a wrong key from a wrong calculation.
TEST(WorkedExamples, LmkCheckValue)
{
    EXPECT_EQ(TestLmk().checkValue(), "7D22274C5745C5A1");
}

struct KcvCase {
    const char* name;
    const char* key;
    const char* kcv;
};

class KeyCheckValues : public ::testing::TestWithParam<KcvCase> { };

TEST_P(KeyCheckValues, MatchThePublishedValue)
{
    EXPECT_EQ(KeyCheckValue(Des(GetParam().key), 16), GetParam().kcv);
    // The short check value is the start of the long one: 2A5583 for the zpk row.
    EXPECT_EQ(KeyCheckValue(Des(GetParam().key), 6), std::string(GetParam().kcv).substr(0, 6));
}

// The last row is an 8-byte key, so single length DES is covered beside double length.
INSTANTIATE_TEST_SUITE_P(Facts, KeyCheckValues,
                         ::testing::Values(KcvCase{"zpk", "3B8A5D7C1F2F40916B5B4C3D2F1F0B97", "2A55833796943A80"},
                                           KcvCase{"zmk", "5E7A1C3B2C4F6B8A9D0D1F2F3B4A5D6D", "01D040C395E9CE81"},
                                           KcvCase{"single_tpk", "2A3B4C5D6E7F8091", "62FDAD5923EB9F0C"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct UnderLmkCase {
    const char* name;
    const char* keyType;
    KeyScheme scheme;
    const char* clear;
    const char* encrypted;
};

class KeysUnderTheLmk : public ::testing::TestWithParam<UnderLmkCase> { };

TEST_P(KeysUnderTheLmk, EncryptToThePublishedFormAndBack)
{
    const UnderLmkCase& c = GetParam();
    const LmkKeyType type = KeyTypeNamed(c.keyType, "key type");
    EXPECT_EQ(EncryptUnderLmk(TestLmk(), type, c.scheme, Des(c.clear)).text(), c.encrypted);
    // The scheme is not passed in: Parse finds it in the text, by the leading letter or, for the
    // 16 digits of scheme Z, by its absence.
    EXPECT_EQ(DecryptUnderLmk(TestLmk(), type, EncryptedKey::Parse(c.encrypted, "key")).hex(), c.clear);
}

// The first two rows share key and type, so the scheme alone accounts for their different
// cryptograms. The tpk_single and pvk_u rows share type 002, and cvk_u_variant_4 differs from that
// type only in the leading 4.
INSTANTIATE_TEST_SUITE_P(
    Facts, KeysUnderTheLmk,
    ::testing::Values(UnderLmkCase{"zpk_u", "001", KeyScheme::U, "3B8A5D7C1F2F40916B5B4C3D2F1F0B97",
                                   "U29FDACEC7F536C99737825734769D930"},
                      UnderLmkCase{"zpk_x", "001", KeyScheme::X, "3B8A5D7C1F2F40916B5B4C3D2F1F0B97",
                                   "XC9D41749F070ADEC253DBC3016CC5949"},
                      UnderLmkCase{"zmk_u", "000", KeyScheme::U, "5E7A1C3B2C4F6B8A9D0D1F2F3B4A5D6D",
                                   "U44DCC6186C7A1E5AD263D59840A29E1F"},
                      UnderLmkCase{"tpk_single", "002", KeyScheme::Z, "2A3B4C5D6E7F8091", "19F8A1683BBE938D"},
                      UnderLmkCase{"pvk_u", "002", KeyScheme::U, "0123456789ABCDEFFEDCBA9876543210",
                                   "U1750CDFB0757D3B3994430636DBB281B"},
                      UnderLmkCase{"cvk_u_variant_4", "402", KeyScheme::U, "10233245546776898976675445322310",
                                   "U7059BACE353092F30AAAD2CED88F341B"},
                      UnderLmkCase{"tak_u", "003", KeyScheme::U, "1F2F3D4C5B6B79890113233445576779",
                                   "UAA82481B43700C6A84C1C715E741E2FD"}),
    [](const auto& param) { return std::string(param.param.name); });

struct UnderZmkCase {
    const char* name;
    KeyScheme scheme;
    const char* encrypted;
};

class KeysUnderAZmk : public ::testing::TestWithParam<UnderZmkCase> { };

TEST_P(KeysUnderAZmk, EncryptToThePublishedFormAndBack)
{
    // The ZMK and ZPK of the check value table. If that table passes and this test fails, the
    // fault lies in the encryption under the ZMK and not in the keys.
    const ClearKey zmk = Des("5E7A1C3B2C4F6B8A9D0D1F2F3B4A5D6D");
    const ClearKey zpk = Des("3B8A5D7C1F2F40916B5B4C3D2F1F0B97");
    EXPECT_EQ(EncryptUnderZmk(zmk, GetParam().scheme, zpk).text(), GetParam().encrypted);
    EXPECT_EQ(DecryptUnderZmk(zmk, EncryptedKey::Parse(GetParam().encrypted, "key")), zpk);
}

// One key under one ZMK in two schemes; the leading letter tells the reader of the text which one
// to undo.
INSTANTIATE_TEST_SUITE_P(Facts, KeysUnderAZmk,
                         ::testing::Values(UnderZmkCase{"x", KeyScheme::X, "X584603A837758C70BD87EC4A998AF81C"},
                                           UnderZmkCase{"u", KeyScheme::U, "UC77503747911CBF9B5936AED5DACD9FC"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WorkedExamples, IsoFormat0ClearAndUnderTheTpkAndZpk)
{
    const Pan pan("4000001234567899", "pan");
    // The PIN field 044711FFFFFFFFFF is XORed with 0000000123456789, four zeros and the last
    // twelve PAN digits without the check digit. F XOR 1 gives E, F XOR 2 gives D, and so on to F
    // XOR 9, which is 6.
    EXPECT_EQ(ToHex(EncodeClearPinBlock(PinBlockFormat::Iso0, "4711", pan)), "044711FEDCBA9876");
    // Single length DES for the TPK, double length for the ZPK, so the translation below also
    // crosses key lengths.
    const BlockCipher tpk(Des("2A3B4C5D6E7F8091"));
    const BlockCipher zpk(Des("3B8A5D7C1F2F40916B5B4C3D2F1F0B97"));
    EXPECT_EQ(ToHex(EncryptPin(PinBlockFormat::Iso0, "4711", pan, tpk).block()), "9EA22188B74427CF");
    EXPECT_EQ(ToHex(EncryptPin(PinBlockFormat::Iso0, "4711", pan, zpk).block()), "00C0F97D9F3CE0B3");
    // Built from the fixed hex, not from the encryption above, so the translation is tested on its
    // own input.
    const PinBlock fromTpk(PinBlockFormat::Iso0, FromHex("9EA22188B74427CF", "block"));
    // Format 0 has no random fill, so the translated block must equal the one encrypted directly
    // under the ZPK.
    EXPECT_EQ(ToHex(TranslatePin(fromTpk, pan, tpk, PinBlockFormat::Iso0, zpk).block()), "00C0F97D9F3CE0B3");
}

TEST(WorkedExamples, IsoFormat4WithAllFfFill)
{
    // The fill is random; with the fill known (all FF) the block is fixed,
    // so it is decrypted here and checked field by field against the facts.
    const BlockCipher key(testing::Aes("00112233445566778899AABBCCDDEEFF"));
    const Pan pan("1234567890123456789", "pan");
    const PinBlock block(PinBlockFormat::Iso4, FromHex("28B41FDDD29B743E93124BD8E32D921E", "block"));
    EXPECT_EQ(DecryptPin(block, pan, key).view(), "1234");
    Bytes clear(16);
    // Format 4 enciphers the PIN field, XORs the PAN field over it and enciphers again. The steps
    // from here undo that in reverse, because DecryptPin returns the PIN and not the fill.
    key.decryptEcb(block.block().data(), clear.data(), 16);
    // The leading 7 is the PAN length minus 12, for 19 digits; the PAN follows, then zeros up to
    // 32 digits.
    const Bytes panField = FromHex("71234567890123456789000000000000", "pan field");
    for (std::size_t i = 0; i < 16; ++i) {
        clear[i] ^= panField[i];
    }
    // Input and output are the same buffer, so the block is deciphered in place.
    key.decryptEcb(clear.data(), clear.data(), 16);
    // Control digit 4, length 4, PIN 1234, ten A digits up to the middle, then the eight fill
    // bytes, FF in this example.
    EXPECT_EQ(ToHex(clear), "441234AAAAAAAAAAFFFFFFFFFFFFFFFF");
}

TEST(WorkedExamples, Pvv)
{
    const BlockCipher pvk(Des("0123456789ABCDEFFEDCBA9876543210"));
    // The Visa method enciphers eleven PAN digits without the check digit, the key index and the
    // first four PIN digits, here 00123456789, 1 and 4711. That makes the sixteen digits of one
    // DES block, from whose cryptogram four decimal digits are taken.
    EXPECT_EQ(Pvv(pvk, Pan("4000001234567899", "pan"), "1", "4711"), "4780");
}

struct CvvCase {
    const char* name;
    const char* cvk;
    const char* pan;
    const char* expiry;
    const char* serviceCode;
    const char* cvv;
};

class Cvvs : public ::testing::TestWithParam<CvvCase> { };

TEST_P(Cvvs, MatchThePublishedValue)
{
    const CvvCase& c = GetParam();
    // PAN, expiry and service code are joined in this order, 16 + 4 + 3 = 23 digits, and filled
    // with zeros to 32, two DES blocks. The expiry is used as given, so swapping its month and
    // year would change the CVV.
    EXPECT_EQ(Cvv(CvvKey(Des(c.cvk)), Pan(c.pan, "pan"), c.expiry, c.serviceCode), c.cvv);
}

INSTANTIATE_TEST_SUITE_P(Facts, Cvvs,
                         ::testing::Values(CvvCase{"facts_cvk", "10233245546776898976675445322310", "4000001234567899",
                                                   "2912", "201", "513"},
                                           CvvCase{"published_test", "0123456789ABCDEFFEDCBA9876543210",
                                                   "4123456789012345", "8701", "101", "561"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WorkedExamples, RetailMacOfTheQuickBrownFox)
{
    // The message has 43 bytes. Method 2 adds one byte 80 and four zeros, making 48, or six DES
    // blocks. Algorithm 3 chains them under the left key half and uses the right half only on the
    // last block.
    const Bytes mac = ComputeMac(MacAlgorithm::Iso9797Alg3, Des("1F2F3D4C5B6B79890113233445576779"),
                                 testing::Text("The quick brown fox jumps over the lazy dog"), MacPadding::Method2);
    EXPECT_EQ(ToHex(mac), "D4E638D4044ADA73");
}

} // namespace
} // namespace paycrypto
