// What the socket layer decides without the system: the order a name's
// addresses are tried in, and how an address prints.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "net/endpoint.h"

namespace {

namespace net = cryptolink::net;

// Gives 10.0.0.last; the last byte alone tells the entries of a list apart.
net::Endpoint v4(std::uint8_t last)
{
    return net::Endpoint::v4({10, 0, 0, last}, 1);
}

// Sets the family, the port and address bytes 0, 1 and 15; the bytes between keep what Endpoint
// starts with. As with v4, last tells the entries apart.
net::Endpoint v6(std::uint8_t last)
{
    net::Endpoint endpoint;
    endpoint.family = net::Family::V6;
    endpoint.address[0] = 0x20;
    endpoint.address[1] = 0x01;
    endpoint.address[15] = last;
    endpoint.port = 1;
    return endpoint;
}

// The addresses as the resolver gave them, and the order in which they are expected to be tried.
struct OrderCase {
    const char* name;
    std::vector<net::Endpoint> resolved;
    std::vector<net::Endpoint> tried;
};

// googletest finds this by argument-dependent lookup, so it must stay in the type's own namespace.
// Without it, a failure would show the parameter as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class InterleavedOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(InterleavedOrder, FamiliesTakeTurnsFromTheResolversFirst)
{
    const OrderCase& c = GetParam();
    const std::vector<net::Endpoint> tried = net::Interleaved(c.resolved);
    // Stops the test on a length mismatch, so the loop cannot index past the end of the expected
    // list.
    ASSERT_EQ(tried.size(), c.tried.size());
    for (std::size_t i = 0; i < tried.size(); ++i) {
        EXPECT_EQ(net::AddressText(tried[i]), net::AddressText(c.tried[i])) << "at " << i;
    }
}

// The family of the first entry starts, the two then alternate, and each keeps its own order. With
// v6 1, 2, 3 and v4 9, the turns give v6 1, v4 9, v6 2, and the leftover v6 3 follows. The case
// names become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, InterleavedOrder,
    testing::Values(OrderCase{"empty", {}, {}}, OrderCase{"one", {v4(1)}, {v4(1)}},
                    OrderCase{"v4_only_keeps_its_order", {v4(3), v4(1), v4(2)}, {v4(3), v4(1), v4(2)}},
                    OrderCase{"v6_first", {v6(1), v6(2), v4(1), v4(2)}, {v6(1), v4(1), v6(2), v4(2)}},
                    OrderCase{"v4_first", {v4(1), v4(2), v6(1)}, {v4(1), v6(1), v4(2)}},
                    OrderCase{"more_v6_than_v4", {v6(1), v6(2), v6(3), v4(9)}, {v6(1), v4(9), v6(2), v6(3)}},
                    OrderCase{"already_mixed", {v6(1), v4(1), v4(2), v6(2)}, {v6(1), v4(1), v6(2), v4(2)}}),
    [](const testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

// Builds an address from its eight groups as they are written, filling all sixteen bytes.
net::Endpoint v6Groups(std::array<std::uint16_t, 8> groups, std::uint16_t port)
{
    net::Endpoint endpoint;
    endpoint.family = net::Family::V6;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // High byte first, as in network order: group 0xFE80 becomes bytes 0xFE and 0x80.
        endpoint.address[2 * g] = static_cast<std::uint8_t>(groups[g] >> 8);
        endpoint.address[2 * g + 1] = static_cast<std::uint8_t>(groups[g] & 0xFF);
    }
    endpoint.port = port;
    return endpoint;
}

struct TextCase {
    const char* name;
    net::Endpoint endpoint;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndpointText : public testing::TestWithParam<TextCase> { };

TEST_P(EndpointText, PrintsTheShortFormWithThePort)
{
    EXPECT_EQ(net::EndpointText(GetParam().endpoint), GetParam().text);
}

// The longest run of zero groups becomes "::", the first one on a tie, and a lone zero stays. For
// 2001:0:0:1:0:0:0:1 the runs are two and three groups long, so the second is shortened, giving
// 2001:0:0:1::1. The brackets keep the port's colon apart from those of the address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EndpointText,
    testing::Values(TextCase{"v4", net::Endpoint::v4({127, 0, 0, 1}, 6666), "127.0.0.1:6666"},
                    TextCase{"v6_loopback", v6Groups({0, 0, 0, 0, 0, 0, 0, 1}, 44237), "[::1]:44237"},
                    TextCase{"v6_any", v6Groups({0, 0, 0, 0, 0, 0, 0, 0}, 1), "[::]:1"},
                    TextCase{"v6_run_at_end", v6Groups({0x2001, 0xdb8, 0, 0, 0, 0, 0, 0}, 2), "[2001:db8::]:2"},
                    TextCase{"v6_longest_run_wins", v6Groups({0x2001, 0, 0, 1, 0, 0, 0, 1}, 3), "[2001:0:0:1::1]:3"},
                    TextCase{"v6_first_of_equal_runs", v6Groups({0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}, 4),
                             "[2001:db8::1:0:0:1]:4"},
                    TextCase{"v6_single_zero_not_shortened", v6Groups({0x2001, 0xdb8, 0, 1, 1, 1, 1, 1}, 5),
                             "[2001:db8:0:1:1:1:1:1]:5"},
                    TextCase{"v6_lower_case_no_leading_zeros", v6Groups({0xFE80, 0, 0, 0, 0x0ABC, 0, 0, 0x00FF}, 6),
                             "[fe80::abc:0:0:ff]:6"}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

} // namespace

namespace {

struct InvalidCase {
    const char* name;
    const char* host;
    bool invalid;
};

void PrintTo(const InvalidCase& c, std::ostream* os)
{
    *os << c.name;
}

class InvalidName : public testing::TestWithParam<InvalidCase> { };

// What counts is the last label as a whole, in either case and with or without the root's trailing
// dot.
TEST_P(InvalidName, OnlyNamesUnderDotInvalid)
{
    EXPECT_EQ(net::IsInvalidName(GetParam().host), GetParam().invalid);
}

// "notinvalid" would pass a plain suffix comparison, and "invalid.example" a plain search; both
// must give false.
INSTANTIATE_TEST_SUITE_P(Names, InvalidName,
                         testing::Values(InvalidCase{"under_invalid", "no-such-hsm.invalid", true},
                                         InvalidCase{"the_label_itself", "invalid", true},
                                         InvalidCase{"upper_case", "HSM.INVALID", true},
                                         InvalidCase{"trailing_dot", "hsm.invalid.", true},
                                         InvalidCase{"label_merely_ending_so", "notinvalid", false},
                                         InvalidCase{"invalid_not_last", "invalid.example", false},
                                         InvalidCase{"localhost", "localhost", false},
                                         InvalidCase{"empty", "", false}),
                         [](const testing::TestParamInfo<InvalidCase>& param) { return std::string(param.param.name); });

} // namespace
