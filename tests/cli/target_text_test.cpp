// ADDRESS as the command line reads it: each form it takes split into host
// and port, and each it refuses refused with words that say what is wrong.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>

#include "exchange/target_text.h"

namespace {

using vaultcheck::cli::ParseTargetText;
using vaultcheck::cli::TargetRefusal;
using vaultcheck::cli::TargetText;

// One accepted ADDRESS with the split expected of it. For a bracketed IPv6 address the host is
// expected without its brackets, so "[::1]" gives "::1".
struct TakenCase {
    const char* name;
    const char* text;
    const char* host;
    // Empty when the text names no port, which is a different result from a port of no characters:
    // "localhost" is taken with nullopt, while "localhost:" is in the refused table below.
    std::optional<std::string> port;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const TakenCase& c, std::ostream* os)
{
    *os << c.name;
}

class TargetTextTaken : public testing::TestWithParam<TakenCase> { };

TEST_P(TargetTextTaken, SplitsIntoHostAndPort)
{
    const TakenCase& c = GetParam();
    const auto parsed = ParseTargetText(c.text);
    // This must be an ASSERT, since std::get below throws when the variant holds the other
    // alternative. The refusal streamed after it is evaluated just when the check fails, so a
    // passing case never asks for it.
    ASSERT_TRUE(std::holds_alternative<TargetText>(parsed)) << std::get<TargetRefusal>(parsed).en;
    const TargetText& target = std::get<TargetText>(parsed);
    EXPECT_EQ(target.host, c.host);
    // Compares optional with optional: two empty ones are equal, and otherwise the texts must
    // match character for character. The port stays text here, with no conversion to a number.
    EXPECT_EQ(target.port, c.port);
}

// The cases turn on what a colon means. One colon after a name or an IPv4 address starts the port,
// but the colons of a bare IPv6 address belong to the host, so "::1" has no port. Brackets remove
// the doubt: "[::1]:6666" gives "::1" and "6666". The last argument names each test, and
// GoogleTest accepts just letters, digits and underscores there, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Forms, TargetTextTaken,
    testing::Values(TakenCase{"v4", "127.0.0.1", "127.0.0.1", std::nullopt},
                    TakenCase{"v4_with_port", "127.0.0.1:45275", "127.0.0.1", "45275"},
                    TakenCase{"v6_loopback", "::1", "::1", std::nullopt},
                    TakenCase{"v6_full", "2001:db8:0:0:1:0:0:1", "2001:db8:0:0:1:0:0:1", std::nullopt},
                    TakenCase{"v6_with_v4_tail", "::ffff:127.0.0.1", "::ffff:127.0.0.1", std::nullopt},
                    TakenCase{"v6_bracketed", "[::1]", "::1", std::nullopt},
                    TakenCase{"v6_bracketed_with_port", "[::1]:6666", "::1", "6666"},
                    TakenCase{"name", "localhost", "localhost", std::nullopt},
                    TakenCase{"name_with_port", "localhost:6667", "localhost", "6667"},
                    TakenCase{"dotted_name", "hsm-1.example.test", "hsm-1.example.test", std::nullopt},
                    // The port's range is the port field's to check, with its prompt.
                    TakenCase{"port_out_of_range_left_to_the_field", "localhost:70000", "localhost", "70000"}),
    [](const testing::TestParamInfo<TakenCase>& param) { return std::string(param.param.name); });

struct RefusedCase {
    const char* name;
    const char* text;
    // A part of each language's message.
    const char* zh;
    // Both parts are searched for as substrings, so a case can pin the quoted input, the reason or
    // the whole sentence, whichever matters to it.
    const char* en;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class TargetTextRefused : public testing::TestWithParam<RefusedCase> { };

TEST_P(TargetTextRefused, SaysWhatIsWrongInBothLanguages)
{
    const RefusedCase& c = GetParam();
    const auto parsed = ParseTargetText(c.text);
    // The mirror of the check in the accepted table: when the text was wrongly taken, the variant
    // holds a TargetText and the failure shows the host it was given.
    ASSERT_TRUE(std::holds_alternative<TargetRefusal>(parsed)) << "taken: " << std::get<TargetText>(parsed).host;
    const TargetRefusal& refusal = std::get<TargetRefusal>(parsed);
    // The refusal carries both languages at once, so this test neither sets nor depends on the
    // process language.
    EXPECT_NE(refusal.zh.find(c.zh), std::string::npos) << refusal.zh;
    EXPECT_NE(refusal.en.find(c.en), std::string::npos) << refusal.en;
}

// The quoted part shows how far the split got. "1.2.3.4.5:80" is reported as “1.2.3.4.5”, with the
// port already taken off, while "::1:zz" is quoted whole because an unbracketed IPv6 text has no
// port to take off.
INSTANTIATE_TEST_SUITE_P(
    Forms, TargetTextRefused,
    testing::Values(
        RefusedCase{"empty", "", "不是IPv4或IPv6地址", "is not an IPv4 or IPv6 address nor a host name"},
        RefusedCase{"octet_too_large", "127.0.0.256", "“127.0.0.256”不是点分十进制的IPv4地址。",
                    "“127.0.0.256” is not a dotted-decimal IPv4 address."},
        RefusedCase{"three_octets", "1.2.3", "不是点分十进制的IPv4地址", "not a dotted-decimal IPv4 address"},
        RefusedCase{"bad_v4_with_port", "1.2.3.4.5:80", "“1.2.3.4.5”不是点分十进制", "“1.2.3.4.5” is not"},
        RefusedCase{"blank_in_name", "hsm one", "“hsm one”不是", "“hsm one” is not an IPv4"},
        RefusedCase{"name_starting_with_a_dot", ".hsm", "不是IPv4或IPv6地址", "nor a host name"},
        RefusedCase{"unclosed_bracket", "[::1", "“[::1”不是", "“[::1” is not"},
        RefusedCase{"v4_in_brackets", "[127.0.0.1]:80", "不是IPv4或IPv6地址", "IPv6 as [ADDRESS]:PORT"},
        RefusedCase{"junk_after_bracket", "[::1]6666", "不是IPv4或IPv6地址", "[ADDRESS]:PORT"},
        RefusedCase{"empty_port", "localhost:", "端口“”不是数字", "the port “” in “localhost:” is not a number"},
        RefusedCase{"letters_in_port", "localhost:http", "端口“http”不是数字", "the port “http”"},
        RefusedCase{"empty_bracketed_port", "[::1]:", "端口“”不是数字", "is not a number"},
        RefusedCase{"bare_v6_with_junk", "::1:zz", "“::1:zz”不是", "“::1:zz” is not"},
        RefusedCase{"empty_host_with_port", ":6666", "不是IPv4或IPv6地址", "nor a host name"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

} // namespace
