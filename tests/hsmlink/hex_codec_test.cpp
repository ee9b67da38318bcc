/*
 * Checks hex2str and str2hex from cryptolink.h against fixed tables and against each other. The
 * output goes into a buffer fenced with guard bytes, so each test can compare the result and also
 * prove that nothing was written beside it. The tables fix what happens to odd counts, bad digits
 * and counts of zero or less, including what a failed call leaves in the output. The last test
 * feeds the text of one function to the other for all 256 byte values.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cryptolink.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Guard bytes around every output area show writes outside it.
constexpr unsigned char kGuard = 0xEE;
constexpr std::size_t kPad = 8;

std::string encode(const Bytes& data, std::int32_t count, std::ptrdiff_t* moved = nullptr)
{
    // Room is sized from the data, not from count, so a count of -4096 still gets a valid buffer
    // in which a stray write would show.
    std::string area(kPad + 2 * data.size() + kPad, static_cast<char>(kGuard));
    char* start = area.data() + kPad;
    char* cursor = start;
    hex2str(data.data(), &cursor, count);
    if (moved != nullptr) {
        *moved = cursor - start;
    }
    return area;
}

TEST(Hex2Str, WritesUpperCasePairsAndMovesTheCursor)
{
    std::ptrdiff_t moved = 0;
    const std::string area = encode({0x00, 0x7F, 0xFF}, 3, &moved);
    EXPECT_EQ(moved, 6);
    EXPECT_EQ(area.substr(kPad, 6), "007FFF");
    EXPECT_EQ(area.substr(0, kPad), std::string(kPad, static_cast<char>(kGuard)));
    EXPECT_EQ(area.substr(kPad + 6), std::string(kPad, static_cast<char>(kGuard))) << "no terminator";
}

TEST(Hex2Str, ZeroOrNegativeCountWritesNothing)
{
    for (const std::int32_t count : {0, -1, -4096}) {
        // Starts at a value the call can't produce here, so the 0 expected below must come from
        // the cursor itself.
        std::ptrdiff_t moved = 99;
        const std::string area = encode({0xAB}, count, &moved);
        EXPECT_EQ(moved, 0) << count;
        EXPECT_EQ(area, std::string(area.size(), static_cast<char>(kGuard))) << count;
    }
}

TEST(Hex2Str, EveryByteValue)
{
    Bytes all(256);
    for (int b = 0; b < 256; ++b) {
        all[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    }
    std::ptrdiff_t moved = 0;
    const std::string area = encode(all, 256, &moved);
    ASSERT_EQ(moved, 512);
    for (int b = 0; b < 256; ++b) {
        // Two digits and the terminator that snprintf adds.
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", b);
        EXPECT_EQ(area.substr(kPad + 2 * static_cast<std::size_t>(b), 2), expected) << b;
    }
}

struct DecodeCase {
    const char* name;
    std::string text;
    // Counts characters of text, not output bytes; two characters fill one byte.
    std::int32_t count;
    Bytes before; // the output area before the call
    std::int32_t result;
    Bytes after; // the output area after the call
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Str2Hex : public testing::TestWithParam<DecodeCase> { };

TEST_P(Str2Hex, Decodes)
{
    const DecodeCase& c = GetParam();
    Bytes area(kPad + c.before.size() + kPad, kGuard);
    std::copy(c.before.begin(), c.before.end(), area.begin() + kPad);
    EXPECT_EQ(str2hex(c.text.data(), area.data() + kPad, c.count), c.result);
    EXPECT_EQ(Bytes(area.begin() + kPad, area.end() - kPad), c.after);
    EXPECT_EQ(Bytes(area.begin(), area.begin() + kPad), Bytes(kPad, kGuard));
    EXPECT_EQ(Bytes(area.end() - kPad, area.end()), Bytes(kPad, kGuard));
}

// The expected bytes fit one rule: a digit moves the byte's low nibble up and takes its place. In
// "1G" over 0x93, the 1 turns 0x93 into 0x31 and G then stops the call with -1. A full pair pushes
// the old content out entirely.
const DecodeCase kDecodeCases[] = {
    {"MixedCase", "0a1B", 4, {0x55, 0x55}, 0, {0x0A, 0x1B}},
    {"AllOnes", "FFff", 4, {0x00, 0x00}, 0, {0xFF, 0xFF}},
    {"ZeroCount", "12", 0, {0x77}, 0, {0x77}},
    {"NegativeCountIsZero", "12", -3, {0x77}, 0, {0x77}},
    // The lone first digit keeps the low nibble of what the byte held.
    {"OddCountKeepsOldLowNibbleOnTop", "ABC", 3, {0x35, 0x00}, 0, {0x5A, 0xBC}},
    {"BadSecondDigitLeavesHalfByte", "1G", 2, {0x93}, -1, {0x31}},
    {"StopsAtSpaceAfterFirstByte", "12 345", 6, {0, 0, 0x44}, -1, {0x12, 0, 0x44}},
    {"BadFirstDigitTouchesNothing", "G1", 2, {0x93}, -1, {0x93}},
    {"CountShorterThanText", "123456", 4, {0, 0, 0x99}, 0, {0x12, 0x34, 0x99}},
    {"OddCountBadFirst", "Z12", 3, {0x35, 0x66}, -1, {0x35, 0x66}},
};

INSTANTIATE_TEST_SUITE_P(Table, Str2Hex, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& p) { return p.param.name; });

// Characters on either side of each digit range, and those with the top bit
// set (negative as signed 8-bit codes), are never digits.
class Str2HexNonDigit : public testing::TestWithParam<int> { };

TEST_P(Str2HexNonDigit, IsRefused)
{
    const char text[2] = {'1', static_cast<char>(GetParam())};
    unsigned char out = 0;
    EXPECT_EQ(str2hex(text, &out, 2), -1);
    // The valid '1' has already gone into the zeroed byte when the second character is refused,
    // hence 0x01 rather than 0.
    EXPECT_EQ(out, 0x01);
}

INSTANTIATE_TEST_SUITE_P(NeighboursAndTopBit, Str2HexNonDigit,
                         testing::Values('/', ':', '@', 'G', '`', 'g', 0x80, 0xB0, 0xC1, 0xE1, 0xFF, 0x00));

TEST(Str2Hex, RoundTripsEveryByteThroughHex2Str)
{
    std::array<unsigned char, 256> all{};
    for (int b = 0; b < 256; ++b) {
        all[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    }
    // Exactly two characters for each of 256 bytes; str2hex is given the count and needs no
    // terminator.
    std::string text(512, '\0');
    char* cursor = text.data();
    hex2str(all.data(), &cursor, 256);
    std::array<unsigned char, 256> back{};
    ASSERT_EQ(str2hex(text.data(), back.data(), 512), 0);
    EXPECT_EQ(back, all);
}

} // namespace
