// Every input is checked before use, and a refusal names the field and the
// reason, never the value: a table of bad inputs, each with the field and
// the reason it must be refused for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "block_cipher.h"
#include "cvv.h"
#include "lmk.h"
#include "lmk_file.h"
#include "mac.h"
#include "parity_kcv.h"
#include "pinblock.h"
#include "problems.h"
#include "pvv.h"
#include "test_keys.h"
#include "zmk.h"

namespace paycrypto {
namespace {

using testing::Des;
using testing::TestLmk;

// Sixteen bytes, a double-length DES key with odd parity in every byte. It serves as a good key
// where some other input is the bad one, and as a value that must not appear in a message.
const char* const kKey = "0123456789ABCDEFFEDCBA9876543210";

// The attempt is kept as a callable so that it runs, and throws, inside the test's try block
// rather than while the table is being built.
struct RefusalCase {
    const char* name;
    std::function<void()> attempt;
    const char* field;
    Problem problem;
};

class InputRefusals : public ::testing::TestWithParam<RefusalCase> { };

// An attempt that returns normally reaches FAIL, which records the failure and leaves the test. An
// exception of a type other than Error is not caught here, and googletest reports it as a failure.
TEST_P(InputRefusals, NameTheFieldAndTheReasonButNoValue)
{
    try {
        GetParam().attempt();
        FAIL() << "accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.field(), GetParam().field);
        EXPECT_EQ(error.problem(), GetParam().problem) << error.what();
        // The exception's own text and its Chinese explanation are searched together, so a value
        // leaking through either one is found.
        const std::string said = std::string(error.what()) + Explained(error, vaultcheck::Language::Chinese);
        // An input is looked for only through these three strings. The PIN also covers the clear
        // PIN blocks below, since 044711FEDCBA9876 contains 4711.
        for (const char* secret : {kKey, "0123456789ABCDEF", "4711"}) {
            EXPECT_EQ(said.find(secret), std::string::npos) << said;
        }
    }
}

// Sixteen digits, a valid number for the cases whose fault lies elsewhere. The lambdas can use it
// without a capture because it has namespace scope.
const Pan kPan("4000001234567899", "pan");

// Each case spoils one input and keeps the others valid, so that the expected check is the one
// that refuses. Lengths lie just outside the range: PANs of 12 and 20 digits, PINs of 3 and 13.
// For keys made by the Des and Aes helpers, the field is the helper's own "test key".
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputRefusals,
    ::testing::Values(
        RefusalCase{"odd_hex", [] { Des("0123456789ABCDEFF"); }, "test key", Problem::OddHex},
        RefusalCase{"not_hex", [] { Des("0123456789ABCDEG"); }, "test key", Problem::NotHex},
        RefusalCase{"des_key_wrong_length", [] { Des("0123456789ABCDEF01"); }, "test key", Problem::WrongLength},
        RefusalCase{"aes_key_wrong_length", [] { testing::Aes("0123456789ABCDEF"); }, "test key", Problem::WrongLength},
        RefusalCase{"bad_parity", [] { RequireOddParity(Des("0023456789ABCDEF"), "pvk"); }, "pvk", Problem::BadParity},
        RefusalCase{"decrypted_key_without_parity",
                    [] {
                        // Sixteen bytes, the length scheme U holds, so the form is accepted and
                        // the refusal comes only after decryption, when parity is checked. The
                        // error names "zpk", the field given to DecryptUnderLmk, and not the "k"
                        // used to read the hex.
                        const EncryptedKey bad(KeyScheme::U, FromHex(std::string(32, '0'), "k"));
                        DecryptUnderLmk(TestLmk(), KeyTypeNamed("001", "t"), bad, ParityRule::Check, "zpk");
                    },
                    "zpk", Problem::BadParity},
        RefusalCase{"pan_too_short", [] { Pan("400000123456", "pan"); }, "pan", Problem::PanLength},
        RefusalCase{"pan_too_long", [] { Pan("40000012345678901234", "pan"); }, "pan", Problem::PanLength},
        RefusalCase{"pan_not_digits", [] { Pan("400000123456789X", "pan"); }, "pan", Problem::NotDigits},
        RefusalCase{"pin_too_short", [] { EncodeClearPinBlock(PinBlockFormat::Iso0, "471", kPan); }, "pin",
                    Problem::PinLength},
        RefusalCase{"pin_too_long", [] { EncodeClearPinBlock(PinBlockFormat::Iso0, "4711471147114", kPan); }, "pin",
                    Problem::PinLength},
        RefusalCase{"pin_not_digits", [] { EncodeClearPinBlock(PinBlockFormat::Iso0, "47A1", kPan); }, "pin",
                    Problem::NotDigits},
        RefusalCase{"unknown_pin_block_format", [] { PinBlockFormatNamed("02", "format"); }, "format",
                    Problem::UnknownFormat},
        RefusalCase{"pin_block_with_wrong_control",
                    [] { DecodeClearPinBlock(PinBlockFormat::Iso1, SecretFromHex("044711FEDCBA9876", "b"), kPan); },
                    "PIN block", Problem::PinBlockInvalid},
        RefusalCase{"pin_block_for_another_pan",
                    [] {
                        // The block was made for kPan: 044711FFFFFFFFFF XOR 0000000123456789 is
                        // 044711FEDCBA9876, the second operand holding the twelve digits before
                        // the check digit. With this other PAN the operand is 0000000999999999, so
                        // the byte after the PIN comes out as FE XOR 09 = F7 where the filler FF
                        // is required.
                        DecodeClearPinBlock(PinBlockFormat::Iso0, SecretFromHex("044711FEDCBA9876", "b"),
                                            Pan("4000009999999999", "pan"));
                    },
                    "PIN block", Problem::PinBlockInvalid},
        RefusalCase{"aes_format_under_a_des_key",
                    [] { EncryptPin(PinBlockFormat::Iso4, "4711", kPan, BlockCipher(Des(kKey))); }, "key",
                    Problem::WrongLength},
        RefusalCase{"unknown_scheme", [] { SchemeNamed("Q", "scheme"); }, "scheme", Problem::UnknownScheme},
        RefusalCase{"key_form_wrong_length", [] { EncryptedKey::Parse("U0123456789ABCDEF", "key"); }, "key",
                    Problem::WrongLength},
        RefusalCase{"key_form_untagged_wrong_length", [] { EncryptedKey::Parse("0123456789ABCD", "key"); }, "key",
                    Problem::WrongLength},
        RefusalCase{"scheme_does_not_fit_the_key",
                    [] { EncryptUnderLmk(TestLmk(), KeyTypeNamed("001", "t"), KeyScheme::T, Des(kKey)); }, "key",
                    Problem::SchemeMismatch},
        RefusalCase{"u_under_a_single_zmk", [] { EncryptUnderZmk(Des("0123456789ABCDEF"), KeyScheme::U, Des(kKey)); },
                    "zmk", Problem::SchemeMismatch},
        RefusalCase{"unknown_key_type", [] { KeyTypeNamed("0F1", "key type"); }, "key type", Problem::UnknownKeyType},
        RefusalCase{"pvki_not_a_digit", [] { Pvv(BlockCipher(Des(kKey)), kPan, "12", "4711"); }, "pvki",
                    Problem::WrongLength},
        RefusalCase{"cvk_single_length", [] { CvvKey key(Des("0123456789ABCDEF")); }, "cvk", Problem::WrongLength},
        RefusalCase{"expiry_not_four_digits", [] { Cvv(CvvKey(Des(kKey)), kPan, "291", "201"); }, "expiry",
                    Problem::WrongLength},
        RefusalCase{"mac_padding_0_not_whole_blocks",
                    [] { ComputeMac(MacAlgorithm::Iso9797Alg1, Des(kKey), testing::Text("abc"), MacPadding::Method0); },
                    "data", Problem::NotBlockMultiple},
        RefusalCase{"retail_mac_single_key",
                    [] {
                        // The retail MAC needs two key halves and this key has one. Method1 pads
                        // the three bytes to a whole block, so the data gives no cause for
                        // refusal.
                        ComputeMac(MacAlgorithm::Iso9797Alg3, Des("0123456789ABCDEF"), testing::Text("abc"),
                                   MacPadding::Method1);
                    },
                    "key", Problem::WrongLength},
        RefusalCase{"lmk_file_missing_a_pair", [] { ParseLmkText("00-01 0101010101010101 7902CD1FD36EF8BA\n", "lmk"); },
                    "lmk", Problem::Malformed},
        RefusalCase{"lmk_file_pair_twice",
                    [] {
                        ParseLmkText("00-01 0101010101010101 7902CD1FD36EF8BA\n00-01 0101010101010101 "
                                     "7902CD1FD36EF8BA\n",
                                     "lmk");
                    },
                    "lmk line 2", Problem::Malformed},
        RefusalCase{"lmk_file_short_key", [] { ParseLmkText("# set\n02-03 2020 3131313131313131\n", "lmk"); },
                    "lmk line 2", Problem::WrongLength}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AesCheckValues, TheTwoMethodsAndTheirLengths)
{
    const ClearKey zero = testing::Aes(std::string(32, '0'));
    // AES-128 of zeros under the zero key is the first FIPS-197 answer.
    EXPECT_EQ(KeyCheckValue(zero, 16, AesKcvMethod::Ecb), "66E94BD4EF8A2C3B");
    // The second argument counts hex digits, not bytes, and a shorter value is the start of the
    // longer one.
    EXPECT_EQ(KeyCheckValue(zero, 6, AesKcvMethod::Ecb), "66E94B");
    EXPECT_NE(KeyCheckValue(zero, 6, AesKcvMethod::Cmac), "66E94B");
    // An AES block, and so a full CMAC, is 16 bytes or 32 hex digits; 40 digits cannot be
    // supplied.
    EXPECT_THROW(KeyCheckValue(zero, 40, AesKcvMethod::Cmac), Error);
}

TEST(MacPadding, MethodsOneAndTwoDifferOnlyWhereTheyShould)
{
    // Exactly one block, the length at which the methods differ most: method 1 adds nothing, while
    // method 2 must add its 0x80 marker and so grows the data to 16 bytes.
    const Bytes whole = testing::Text("12345678");
    EXPECT_EQ(PadForMac(whole, MacPadding::Method1, 8), whole);
    EXPECT_EQ(PadForMac(whole, MacPadding::Method2, 8).size(), 16u);
    EXPECT_EQ(PadForMac(testing::Text("abc"), MacPadding::Method2, 8), (Bytes{'a', 'b', 'c', 0x80, 0, 0, 0, 0}));
    // Empty data is still padded to one block of zeros, although zero is a multiple of the block
    // size.
    EXPECT_EQ(PadForMac(Bytes{}, MacPadding::Method1, 8), Bytes(8, 0));
}

// The last comparison holds because the retail MAC ends by decrypting with the second key half and
// encrypting with the first; when the halves are equal, the two steps cancel.
TEST(MacAlgorithms, X99IsAlgorithmOneWithASingleKeyAndZeroPadding)
{
    const ClearKey key = Des("0123456789ABCDEF");
    // Seventeen bytes, so padding is needed: seven bytes bring it to 24, and methods 1 and 2 give
    // different blocks.
    const Bytes data = testing::Text("seventeen bytes!!");
    // X9.9 is given Method2 on purpose here: the results agree only if that argument is
    // disregarded and zeros are used.
    EXPECT_EQ(ComputeMac(MacAlgorithm::AnsiX99, key, data, MacPadding::Method2),
              ComputeMac(MacAlgorithm::Iso9797Alg1, key, data, MacPadding::Method1));
    // The retail MAC under K K is algorithm 1 under single K.
    EXPECT_EQ(ComputeMac(MacAlgorithm::Iso9797Alg3, Des("0123456789ABCDEF0123456789ABCDEF"), data, MacPadding::Method1),
              ComputeMac(MacAlgorithm::Iso9797Alg1, key, data, MacPadding::Method1));
}

} // namespace
} // namespace paycrypto
