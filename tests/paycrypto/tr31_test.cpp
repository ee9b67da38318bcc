// TR-31 key blocks: the published examples of versions A, B and D opened,
// and made again from their own fill; round trips of every version over
// random keys; and the refusals of a block that is not what it claims.
#include <gtest/gtest.h>

#include <string>

#include "problems.h"
#include "test_keys.h"
#include "tr31.h"

namespace paycrypto {
namespace {

using testing::Aes;
using testing::Des;

// Wraps and unwraps key blocks and compares the key, the header and the fill that come out.
// Tr31Unwrap hands back the padding it found, and with it Tr31WrapWithPadding can rebuild a fixed
// block character for character. Random keys go through Tr31Wrap instead, where only the key and
// header can be compared. The refusals feed Tr31Unwrap damaged blocks and read the Problem and the
// field out of the Error, which also pins down the order in which the checks run.
struct PublishedCase {
    const char* name;
    const char* kbpk;
    KeyAlgorithm kbpkAlgorithm;
    const char* key;
    const char* block;
};

class PublishedBlocks : public ::testing::TestWithParam<PublishedCase> { };

TEST_P(PublishedBlocks, UnwrapToTheKeyAndWrapAgainWithTheirFill)
{
    const PublishedCase& c = GetParam();
    const ClearKey kbpk = ClearKey::FromHex(c.kbpkAlgorithm, c.kbpk, "kbpk");
    const Tr31Unwrapped opened = Tr31Unwrap(kbpk, c.block);
    EXPECT_EQ(opened.key.hex(), c.key);
    EXPECT_EQ(opened.header.usage, "P0");
    const std::string block(c.block);
    // Sixteen characters are the whole header only because these rows have no optional blocks (the
    // count at positions 12 and 13 is 00). A row with optional blocks would need a longer prefix.
    EXPECT_EQ(Tr31WrapWithPadding(kbpk, block.substr(0, 16), opened.key, opened.padding), block);
}

// The lengths add up from header, key field and MAC in characters: 16 + 48 + 8 = 72 for A, 16 + 48
// + 16 = 80 for B, 16 + 64 + 32 = 112 for D. The key field holds a 2-byte length, the 16-byte key
// and fill up to the cipher's block size, 24 bytes under TDES and 32 under AES.
INSTANTIATE_TEST_SUITE_P(
    Facts, PublishedBlocks,
    ::testing::Values(
        PublishedCase{"version_a", "89E88CF7931444F334BD7547FC3F380C", KeyAlgorithm::Des,
                      "F039121BEC83D26B169BDCD5B22AAF8F",
                      "A0072P0TE00E0000F5161ED902807AF26F1D62263644BD24192FDB3193C730301CEE8701"},
        PublishedCase{"version_b", "DD7515F2BFC17F85CE48F3CA25CB21F6", KeyAlgorithm::Des,
                      "3F419E1CB7079442AA37474C2EFBF8B8",
                      "B0080P0TE00E000094B420079CC80BA3461F86FE26EFC4A3B8E4FA4C5F5341176EED7B727B8A248E"},
        PublishedCase{"version_d", "88E1AB2A2E3DD38C1FA039A536500CC8A87AB9D62DC92C01058FA79F44657DE6",
                      KeyAlgorithm::Aes, "3F419E1CB7079442AA37474C2EFBF8B8",
                      "D0112P0AE00E0000B82679114F470F540165EDFBF7E250FCEA43F810D215F8D207E2E417C07156A27E8E31DA05F742"
                      "5509593D03A457DC34"}),
    [](const auto& param) { return std::string(param.param.name); });

struct RoundTripCase {
    const char* name;
    KeyAlgorithm kbpkAlgorithm;
    std::size_t kbpkSize;
    // The length digits are given as 0000, since the caller cannot know the final length; Tr31Wrap
    // puts in the real one.
    const char* header;
    KeyAlgorithm keyAlgorithm;
    std::size_t keySize;
};

class RoundTrips : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(RoundTrips, RandomKeysComeBackWithTheirHeader)
{
    const RoundTripCase& c = GetParam();
    for (int i = 0; i < 8; ++i) {
        const ClearKey kbpk = ClearKey::Random(c.kbpkAlgorithm, c.kbpkSize);
        const ClearKey key = ClearKey::Random(c.keyAlgorithm, c.keySize);
        const std::string block = Tr31Wrap(kbpk, c.header, key);
        const Tr31Unwrapped opened = Tr31Unwrap(kbpk, block);
        EXPECT_EQ(opened.key, key);
        // Compared with the start of the block, not with c.header, whose length digits are still
        // 0000. The size of c.header takes in the optional blocks too, 32 characters in the rows
        // that have them.
        EXPECT_EQ(opened.header.text(block.size()), block.substr(0, std::string(c.header).size()));
    }
}

// The eighth header character has to fit the key: D for single DES, T for double or triple length,
// A for AES. Version D takes an AES KBPK even when it carries a TDES key.
INSTANTIATE_TEST_SUITE_P(
    Random, RoundTrips,
    ::testing::Values(
        RoundTripCase{"a_double_tdes", KeyAlgorithm::Des, 16, "A0000K0TB00E0000", KeyAlgorithm::Des, 16},
        RoundTripCase{"b_triple_kbpk_triple_key", KeyAlgorithm::Des, 24, "B0000D0TB00N0000", KeyAlgorithm::Des, 24},
        RoundTripCase{"b_single_des_key", KeyAlgorithm::Des, 16, "B0000P0DE00E0000", KeyAlgorithm::Des, 8},
        RoundTripCase{"c_double_tdes", KeyAlgorithm::Des, 16, "C0000M3TC00E0000", KeyAlgorithm::Des, 16},
        RoundTripCase{"d_aes128_kbpk", KeyAlgorithm::Aes, 16, "D0000K0AB00E0000", KeyAlgorithm::Aes, 16},
        RoundTripCase{"d_aes192_kbpk_aes256_key", KeyAlgorithm::Aes, 24, "D0000K0AB00E0000", KeyAlgorithm::Aes, 32},
        RoundTripCase{"d_aes256_tdes_key", KeyAlgorithm::Aes, 32, "D0000P0TE00E0000", KeyAlgorithm::Des, 24},
        RoundTripCase{"b_optional_blocks", KeyAlgorithm::Des, 16, "B0000P0TE00E0200KS0C01234567PB04", KeyAlgorithm::Des,
                      16},
        RoundTripCase{"d_optional_block", KeyAlgorithm::Aes, 32, "D0000P0AE00E0100KS1000604B120F92", KeyAlgorithm::Aes,
                      16}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Tr31OptionalBlocks, AreReadByIdAndData)
{
    const ClearKey kbpk = ClearKey::Random(KeyAlgorithm::Des, 16);
    const std::string block =
        Tr31Wrap(kbpk, "B0000P0TE00E0200KS0C01234567PB04", ClearKey::Random(KeyAlgorithm::Des, 16));
    const Tr31Header header = Tr31Unwrap(kbpk, block).header;
    // ASSERT, because the lines below index into the vector and would read past its end if a block
    // were missing.
    ASSERT_EQ(header.optional.size(), 2u);
    EXPECT_EQ(header.optional[0].id, "KS");
    // The length after the id is hexadecimal and counts id, length and data: 0C is 12, which
    // leaves 8 characters of data.
    EXPECT_EQ(header.optional[0].data, "01234567");
    EXPECT_EQ(header.optional[1].id, "PB");
    // PB04 is four characters in all, so no data is left. It brings the header from 28 to 32
    // characters, a multiple of the TDES block.
    EXPECT_EQ(header.optional[1].data, "");
}

// The same block as the version_b row above, and Refusals uses that row's KBPK. Unaltered it
// opens, so a refusal is due to the alteration.
const char* const kVersionB = "B0080P0TE00E000094B420079CC80BA3461F86FE26EFC4A3B8E4FA4C5F5341176EED7B727B8A248E";

struct RefusalCase {
    const char* name;
    std::string block;
    Problem problem;
};

// Works on its own copy, so the constant stays as it is. The position must lie inside the string,
// as operator[] does not check it.
std::string Altered(std::string block, std::size_t at, char to)
{
    block[at] = to;
    return block;
}

class Refusals : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(Refusals, NameTheFault)
{
    const ClearKey kbpk = Des("DD7515F2BFC17F85CE48F3CA25CB21F6");
    // Caught by hand because EXPECT_THROW sees only the type, while here the problem and the field
    // matter.
    try {
        Tr31Unwrap(kbpk, GetParam().block);
        // Without this line a block that opens would let the test pass.
        FAIL() << "unwrapped";
    } catch (const Error& error) {
        EXPECT_EQ(error.problem(), GetParam().problem) << error.what();
        EXPECT_EQ(error.field(), "block");
    }
}

// Positions count from 0: 79 is the last MAC digit, 20 and 30 lie in the key field, 11 is in the
// header, which the MAC covers as well. Changing position 3 makes the block claim 90 characters
// while it has 80. In the KSFF row the total of 24 is true, but the optional block claims 255
// characters. The last row is also shorter than its own length field says, yet BadHeader is
// expected, so the header size is checked first.
INSTANTIATE_TEST_SUITE_P(
    Faults, Refusals,
    ::testing::Values(RefusalCase{"mac_does_not_verify", Altered(kVersionB, 79, 'F'), Problem::MacMismatch},
                      RefusalCase{"key_field_altered", Altered(kVersionB, 20, '0'), Problem::MacMismatch},
                      RefusalCase{"header_altered", Altered(kVersionB, 11, 'N'), Problem::MacMismatch},
                      RefusalCase{"length_field_lies", Altered(kVersionB, 3, '9'), Problem::BlockLengthLies},
                      RefusalCase{"block_cut_short", std::string(kVersionB).substr(0, 72), Problem::BlockLengthLies},
                      RefusalCase{"length_not_decimal", Altered(kVersionB, 2, 'x'), Problem::BadHeader},
                      RefusalCase{"unknown_version", Altered(kVersionB, 0, 'E'), Problem::BadHeader},
                      RefusalCase{"key_field_not_hex", Altered(kVersionB, 30, 'G'), Problem::NotHex},
                      RefusalCase{"optional_block_beyond_the_block", "B0024P0TE00E0100KSFF0000", Problem::BadHeader},
                      RefusalCase{"shorter_than_a_header", "B0010P0TE", Problem::BadHeader}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Tr31Keys, AKbpkOfTheWrongAlgorithmIsRefused)
{
    EXPECT_THROW(Tr31Unwrap(Aes("88E1AB2A2E3DD38C1FA039A536500CC8"), kVersionB), Error);
    // The algorithm is right here, but a single length DES key is refused as a KBPK.
    EXPECT_THROW(Tr31Wrap(Des("0123456789ABCDEF"), "B0000P0TE00E0000", Des("0123456789ABCDEFFEDCBA9876543210")), Error);
    // The header says A for AES while the key to be wrapped is a DES key.
    EXPECT_THROW(
        Tr31Wrap(Des("0123456789ABCDEFFEDCBA9876543210"), "B0000P0AE00E0000", Des("0123456789ABCDEFFEDCBA9876543210")),
        Error);
}

} // namespace
} // namespace paycrypto
