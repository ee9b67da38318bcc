#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "cryptolink.h"
#include "net/socket.h"

namespace {

namespace net = cryptolink::net;

// Both limits in one word, so that a call never sees one limit of an older
// pair and one of a newer: the connect limit in the high half.
std::atomic<std::uint64_t> g_limits{std::uint64_t{static_cast<std::uint32_t>(CRYPTOLINK_DEFAULT_CONNECT_MS)} << 32 |
                                    static_cast<std::uint32_t>(CRYPTOLINK_DEFAULT_REPLY_MS)};

struct Limits {
    std::int32_t connectMs;
    std::int32_t replyMs;
};

Limits limitsNow()
{
    const std::uint64_t both = g_limits.load();
    return {static_cast<std::int32_t>(both >> 32), static_cast<std::int32_t>(both & 0xFFFFFFFFu)};
}

net::Deadline deadlineAfter(std::int32_t limitMs)
{
    return net::Deadline::after(std::chrono::milliseconds(limitMs));
}

constexpr std::int32_t kMaxPort = 65535;
constexpr unsigned char kAcceptedReply = 'A';

} // namespace

extern "C" std::int32_t secConnectToHsm(const char* address, std::int32_t port, std::int32_t* handle)
{
    if (address == nullptr || handle == nullptr || port > kMaxPort || std::strlen(address) > CRYPTOLINK_ADDRESS_MAX) {
        return CRYPTOLINK_ERR_PARAM;
    }
    // A negative port is not refused: only its low 16 bits count.
    const auto wirePort = static_cast<std::uint16_t>(port & 0xFFFF);
    const std::uint32_t peer = net::parseDotted(address);

    // Blocking: the connect and the read wait in the system's own calls,
    // under the socket's time limits, with no poll before them.
    net::Socket socket = net::Socket::openStream(net::Socket::Mode::Blocking);
    if (!socket.isOpen()) {
        *handle = -1;
        return CRYPTOLINK_ERR_SOCKET;
    }
    if (!socket.view().connect(peer, wirePort, deadlineAfter(limitsNow().connectMs))) {
        // The caller has no connection to close, so none is left open.
        *handle = 0;
        return CRYPTOLINK_ERR_CONNECT;
    }
    *handle = static_cast<std::int32_t>(socket.release());
    return CRYPTOLINK_OK;
}

extern "C" std::int32_t HSM_LINK(std::int32_t handle, const unsigned char* request, std::int32_t* length,
                                 unsigned char* reply)
{
    if (length == nullptr || *length < 0) {
        return CRYPTOLINK_ERR_SEND;
    }
    // The connect limit also bounds the send (getting the request onto the
    // connection), the reply limit the read; each from its own start.
    const Limits limits = limitsNow();
    const net::SocketView socket(handle);
    const long sent = socket.sendAll(request, static_cast<std::size_t>(*length), deadlineAfter(limits.connectMs));
    if (sent != *length) {
        return CRYPTOLINK_ERR_SEND;
    }
    // What the socket's read limit is cannot be known here (the limits may
    // have changed since the connect), so it is set for this read.
    net::ReadLimit unknown;
    const long got = socket.receiveWithin(reply, CRYPTOLINK_REPLY_MAX, deadlineAfter(limits.replyMs), unknown);
    if (got < 0) {
        return CRYPTOLINK_ERR_REPLY;
    }
    *length = static_cast<std::int32_t>(got);
    return reply[0] == kAcceptedReply ? CRYPTOLINK_OK : CRYPTOLINK_ERR_REPLY;
}

extern "C" void secCloseConnect(std::int32_t* handle)
{
    if (handle == nullptr || *handle == 0) {
        return;
    }
    net::closeNative(*handle);
    *handle = 0;
}

extern "C" std::int32_t secSetTimeouts(std::int32_t connectMs, std::int32_t replyMs)
{
    if (connectMs < 0 || replyMs < 0) {
        return CRYPTOLINK_ERR_PARAM;
    }
    g_limits.store(std::uint64_t{static_cast<std::uint32_t>(connectMs)} << 32 | static_cast<std::uint32_t>(replyMs));
    return CRYPTOLINK_OK;
}
