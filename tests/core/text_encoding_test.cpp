// The request and reply text conversion with the character set named, so
// no locale has to be generated for it; the same cases on Windows, where
// sets are code pages.
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "text_encoding.h"

namespace {

using vaultcheck::DecodeText;
using vaultcheck::EncodeText;
using vaultcheck::Unencodable;

#ifdef _WIN32
constexpr const char* kChinese = "CP936";
constexpr const char* kAscii = "CP20127";
#else
constexpr const char* kChinese = "GB18030";
constexpr const char* kAscii = "ANSI_X3.4-1968";
#endif

TEST(TextEncoding, ChineseEncodesToGbBytesAndDecodesBack)
{
    const auto encoded = EncodeText("A0中文", kChinese);
    ASSERT_TRUE(std::holds_alternative<std::string>(encoded));
    EXPECT_EQ(std::get<std::string>(encoded), std::string("A0\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(DecodeText("ND00\xD6\xD0\xCE\xC4", kChinese), "ND00中文");
}

TEST(TextEncoding, Utf8PassesThrough)
{
    EXPECT_EQ(std::get<std::string>(EncodeText("NC中", "UTF-8")), "NC中");
    EXPECT_EQ(DecodeText("NC中", "UTF-8"), "NC中");
}

TEST(TextEncoding, ACharacterTheSetCannotHoldIsNamed)
{
    const auto encoded = EncodeText("NC中x", kAscii);
    ASSERT_TRUE(std::holds_alternative<Unencodable>(encoded));
    EXPECT_EQ(std::get<Unencodable>(encoded).position, 3u);
    EXPECT_EQ(std::get<Unencodable>(encoded).character, "中");
}

TEST(TextEncoding, BytesThatDoNotDecodeBecomeReplacementCharacters)
{
    // clang-format off
    EXPECT_EQ(DecodeText("A\xFF" "B", "UTF-8"), "A\xEF\xBF\xBD" "B");
    // clang-format on
}

} // namespace
