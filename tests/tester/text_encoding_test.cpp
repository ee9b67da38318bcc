// The request and reply text conversion with the character set named, so
// no locale has to be generated for it.
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "text_encoding.h"

namespace {

using vaultcheck::DecodeText;
using vaultcheck::EncodeText;
using vaultcheck::Unencodable;

TEST(TextEncoding, ChineseInGb18030IsTheBytesTheOriginalSends)
{
    const auto encoded = EncodeText("A0中文", "GB18030");
    // EncodeText gives either the bytes or an Unencodable; this check comes first because std::get
    // throws on the wrong one.
    ASSERT_TRUE(std::holds_alternative<std::string>(encoded));
    EXPECT_EQ(std::get<std::string>(encoded), std::string("A0\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(DecodeText("ND00\xD6\xD0\xCE\xC4", "GB18030"), "ND00中文");
}

TEST(TextEncoding, Utf8PassesThrough)
{
    EXPECT_EQ(std::get<std::string>(EncodeText("NC中", "UTF-8")), "NC中");
    EXPECT_EQ(DecodeText("NC中", "UTF-8"), "NC中");
}

TEST(TextEncoding, ACharacterTheSetCannotHoldIsNamed)
{
    const auto encoded = EncodeText("NC中x", "ANSI_X3.4-1968");
    ASSERT_TRUE(std::holds_alternative<Unencodable>(encoded));
    // Positions count characters from one: N is 1, C is 2, 中 is 3.
    EXPECT_EQ(std::get<Unencodable>(encoded).position, 3u);
    EXPECT_EQ(std::get<Unencodable>(encoded).character, "中");
}

TEST(TextEncoding, BytesThatDoNotDecodeBecomeReplacementCharacters)
{
    // The literal is split because \xFF would otherwise take the B as another hex digit. The bad
    // byte becomes U+FFFD, EF BF BD in UTF-8, and decoding goes on with the B.
    EXPECT_EQ(DecodeText("A\xFF" "B", "UTF-8"), "A\xEF\xBF\xBD" "B");
}

} // namespace
