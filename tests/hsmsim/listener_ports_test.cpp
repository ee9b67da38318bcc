/*
 * Drives hsmsim::ListenAll with a made-up listen function instead of sockets, to check how the two
 * addresses of one name come to share a port. Each table row says which ports the second address
 * refuses and with what error, and what must come out: the ports, or a failure, and how often the
 * first address listened. The listen and release callbacks share a count of listeners held, which
 * also checks the order of the calls.
 */
#include <gtest/gtest.h>
#include <asio/error.hpp>
#include <set>
#include <string>
#include <vector>

#include "listener_ports.h"

namespace {

using hsmsim::ListenerConfig;

// A name's two addresses: the first takes a port, the second shares it.
std::vector<ListenerConfig> twoAddresses(std::uint16_t port)
{
    // The last member names the listener whose port is shared, by index: none for the first, 0 for
    // the second.
    return {{{}, "::1", port, std::nullopt}, {{}, "127.0.0.1", 0, 0}};
}

struct PortCase {
    const char* name;
    std::uint16_t asked;               // the first address's port; 0: any free one
    std::set<std::uint16_t> takenOnSecond; // ports another socket holds on the second address
    std::error_code taken;             // what the second address is told of one
    std::vector<std::uint16_t> ports;  // got; empty: the start fails
    int choices;                       // times the first address listened
};

void PrintTo(const PortCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListenerPorts : public testing::TestWithParam<PortCase> { };

TEST_P(ListenerPorts, ShareOnePortAcrossAName)
{
    const PortCase& c = GetParam();
    // The system's free ports, handed out in turn.
    std::uint16_t nextFree = 5000;
    int choices = 0;
    // Listeners held now, and so also the index that must be asked for next.
    std::size_t held = 0;
    const auto listen = [&](std::size_t i, std::uint16_t port) -> std::variant<std::uint16_t, std::error_code> {
        EXPECT_EQ(i, held) << "listened out of order";
        if (i == 0) {
            ++choices;
        } else if (c.takenOnSecond.count(port) != 0) {
            // Leaves before held is raised, as a refused address holds nothing.
            return c.taken;
        }
        ++held;
        return port == 0 ? nextFree++ : port;
    };
    // The release callback gives up all listeners from first on. With 5000 refused on the second
    // address, held falls back to 0, the first address gets 5001, the second follows, and choices
    // is 2.
    const auto listened = hsmsim::ListenAll(twoAddresses(c.asked), listen, [&](std::size_t first) { held = first; });
    if (c.ports.empty()) {
        const auto* failure = std::get_if<hsmsim::ListenFailure>(&listened);
        ASSERT_NE(failure, nullptr);
        // Only the second address ever refuses a port, so a failure must name index 1.
        EXPECT_EQ(failure->listener, 1u);
        EXPECT_EQ(failure->code, c.taken);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint16_t>>(listened));
        EXPECT_EQ(std::get<std::vector<std::uint16_t>>(listened), c.ports);
        EXPECT_EQ(held, 2u);
    }
    EXPECT_EQ(choices, c.choices);
}

const std::error_code kInUse = make_error_code(asio::error::address_in_use);
const std::error_code kExclusive = make_error_code(asio::error::access_denied);
// Not about the port, so another port would not help and the start must fail after one choice.
const std::error_code kUnreachable = make_error_code(asio::error::network_unreachable);

// Starts at 5000 like nextFree in the test, and the two must stay in step: with n equal to
// kSharedPortTries, every port the first address is given is refused on the second.
std::set<std::uint16_t> firstFree(int n)
{
    std::set<std::uint16_t> ports;
    for (int k = 0; k < n; ++k) {
        ports.insert(static_cast<std::uint16_t>(5000 + k));
    }
    return ports;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListenerPorts,
    testing::Values(PortCase{"FreeOnBoth", 0, {}, kInUse, {5000, 5000}, 1},
                    PortCase{"FreePortTakenOnTheSecondIsChosenAgain", 0, {5000}, kInUse, {5001, 5001}, 2},
                    PortCase{"HeldForExclusiveUseCountsAsTaken", 0, {5000, 5001}, kExclusive, {5002, 5002}, 3},
                    PortCase{"AnAskedPortTakenFailsAtOnce", 6666, {6666}, kInUse, {}, 1},
                    PortCase{"AnotherRefusalFailsAtOnce", 0, {5000}, kUnreachable, {}, 1},
                    PortCase{"TakenEveryTimeEndsTheChoosing", 0, firstFree(hsmsim::kSharedPortTries), kInUse, {},
                             hsmsim::kSharedPortTries}),
    [](const testing::TestParamInfo<PortCase>& p) { return p.param.name; });

} // namespace
