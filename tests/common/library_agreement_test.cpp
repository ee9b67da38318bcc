// The library stands alone, over the socket layer only, so it keeps its own
// hex tables and its own port bound; everything above it reads those facts
// from common/. The two must agree: every byte spelt and every character
// read alike, and the same highest port.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cryptolink.h"
#include "hex_text.h"
#include "wire_limits.h"

namespace {

TEST(HexText, WritesEveryByteAsTheLibrarysHex2strDoes)
{
    unsigned char bytes[256];
    for (int b = 0; b < 256; ++b) {
        bytes[b] = static_cast<unsigned char>(b);
    }
    std::string library(512, '\0');
    char* cursor = library.data();
    hex2str(bytes, &cursor, 256);
    EXPECT_EQ(vaultcheck::HexText(bytes, sizeof bytes), library);
}

TEST(HexText, ReadsEveryCharacterAsTheLibrarysStr2hexDoes)
{
    for (int c = 0; c < 256; ++c) {
        // The pair c, '0': str2hex takes it (0) only when c is a digit.
        const char pair[3] = {static_cast<char>(c), '0', '\0'};
        unsigned char out = 0;
        const std::int32_t read = str2hex(pair, &out, 2);
        const int value = vaultcheck::HexDigitValue(static_cast<char>(c));
        SCOPED_TRACE(c);
        if (value < 0) {
            EXPECT_EQ(read, -1);
        } else {
            ASSERT_EQ(read, 0);
            EXPECT_EQ(out, value << 4);
        }
    }
}

TEST(WireLimits, TheHighestPortIsTheLibrarysToo)
{
    // Refused by its parameters, before any socket: nothing is connected.
    std::int32_t handle = -1;
    EXPECT_EQ(secConnectToHsm("127.0.0.1", vaultcheck::kPortMost + 1, &handle), CRYPTOLINK_ERR_PARAM);
    EXPECT_EQ(handle, -1);
    // The highest itself is taken: a loopback connect is tried (and most
    // likely refused, with nothing listening there).
    const std::int32_t tried = secConnectToHsm("127.0.0.1", vaultcheck::kPortMost, &handle);
    EXPECT_NE(tried, CRYPTOLINK_ERR_PARAM);
    if (tried == CRYPTOLINK_OK) {
        secCloseConnect(&handle);
    }
}

} // namespace
