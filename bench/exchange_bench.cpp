/*
 * Measures one whole exchange over loopback, a new connection each time, through the cryptolink
 * library and through bare socket calls. All variants talk to the same in-process peer and send
 * the same request, so the difference between them is the client side's cost. main compares the
 * library with the bare sockets twice, without and with the socket time limits.
 */
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "cryptolink.h"
#include "loopback_peer.h"
#include "ratio_report.h"

namespace {

using testsupport::bytesOf;
using testsupport::LoopbackPeer;
using testsupport::PeerScript;

const auto kRequest = bytesOf("0000NC");

LoopbackPeer& peer()
{
    // Built on the first call and kept until the process exits, so every benchmark reaches the
    // same port.
    static LoopbackPeer instance({PeerScript::Action::Reply, bytesOf("0000ND00B7F4E3A2C1D0E9F80007-0001"), true});
    return instance;
}

// Connect, send, read once, close: one test as the program makes it.
void BM_ExchangeCryptolink(benchmark::State& state)
{
    unsigned char reply[CRYPTOLINK_REPLY_MAX];
    for (auto _ : state) {
        std::int32_t handle = 0;
        if (secConnectToHsm("127.0.0.1", peer().port(), &handle) != CRYPTOLINK_OK) {
            state.SkipWithError("connect failed");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        // HSM_LINK takes the length by address, so it is set afresh for each exchange rather than
        // carried over from the last.
        std::int32_t length = static_cast<std::int32_t>(kRequest.size());
        benchmark::DoNotOptimize(HSM_LINK(handle, kRequest.data(), &length, reply));
        secCloseConnect(&handle);
    }
}
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// Real time is used because an exchange is partly spent waiting for the peer, which processor time
// would leave out. The statistic's name "min" is the one the reporter in ratio_report.cpp looks
// for.
BENCHMARK(BM_ExchangeCryptolink)->UseRealTime()->ComputeStatistics("min", fastest);

// The same exchange with bare socket calls; with bounded set, the same two
// time limits the library sets, so only the library's own cost differs.
template <bool bounded> void BM_ExchangeRawSockets(benchmark::State& state)
{
    unsigned char reply[CRYPTOLINK_REPLY_MAX];
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(peer().port());
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    const timeval connectLimit{5, 0};
    const timeval replyLimit{15, 0};
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (bounded) {
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectLimit, sizeof connectLimit);
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &replyLimit, sizeof replyLimit);
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            state.SkipWithError("connect failed");
            break;
        }
        benchmark::DoNotOptimize(::send(fd, kRequest.data(), kRequest.size(), 0));
        benchmark::DoNotOptimize(::recv(fd, reply, sizeof reply, 0));
        ::close(fd);
    }
}
BENCHMARK_TEMPLATE(BM_ExchangeRawSockets, false)->UseRealTime()->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(BM_ExchangeRawSockets, true)->UseRealTime()->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv)
{
    // UseRealTime appends "/real_time" to the reported names, so the names here must carry it to
    // be found. With a target of 1.05, a library median of 104 us against 100 us is met and 106 us
    // is missed.
    return benchsupport::runWithRatios(
        argc, argv,
        {{"BM_ExchangeCryptolink/real_time", "BM_ExchangeRawSockets<false>/real_time", 1.05},
         {"BM_ExchangeCryptolink/real_time", "BM_ExchangeRawSockets<true>/real_time", 1.05}});
}
