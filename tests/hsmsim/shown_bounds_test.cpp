// hsmsim's words that write a bound or a list of names out literally: each
// must say what the checks behind it take.
#include <gtest/gtest.h>

#include <string>

#include "hsmsim_texts.h"
#include "tls_version_words.h"
#include "wire_limits.h"

namespace {

namespace texts = hsmsim::texts;

TEST(ShownBounds, ALengthRefusalSaysTheLengthsARecordingMayHold)
{
    const std::string least = std::to_string(vaultcheck::kFrameLengthLeast);
    const std::string most = std::to_string(vaultcheck::kFrameLengthMost);
    EXPECT_TRUE(texts::kNotALength.en.ends_with(" from " + least + " to " + most)) << texts::kNotALength.en;
    EXPECT_TRUE(texts::kNotALength.zh.ends_with(" " + least + " 到 " + most + " 的长度")) << texts::kNotALength.zh;
}

TEST(ShownBounds, TheTlsCeilingsHelpNamesEveryVersionTaken)
{
    const vaultcheck::ListedWords listed = vaultcheck::TlsVersionsListed();
    EXPECT_TRUE(texts::kTlsMax.en.ends_with(": " + listed.en)) << texts::kTlsMax.en;
    EXPECT_TRUE(texts::kTlsMax.zh.ends_with("：" + listed.zh)) << texts::kTlsMax.zh;
}

} // namespace
