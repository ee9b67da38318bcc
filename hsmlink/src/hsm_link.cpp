#include <atomic>
#include <cstdint>
#include <cstring>

#include "cryptolink.h"
#include "socket_layer.h"

namespace {

namespace net = cryptolink::net;

// A payment HSM answers in milliseconds and its host raises an alarm after
// five seconds, so these bound the waits without cutting off a slow device.
std::atomic<std::int32_t> g_connectTimeoutMs{5000};
std::atomic<std::int32_t> g_replyTimeoutMs{15000};

constexpr std::int32_t kMaxPort = 65535;
constexpr unsigned char kAcceptedReply = 'A';

} // namespace

extern "C" std::int32_t secConnectToHsm(const char* address, std::int32_t port, std::int32_t* handle)
{
    if (address == nullptr || handle == nullptr || port > kMaxPort ||
        std::strlen(address) > CRYPTOLINK_ADDRESS_MAX) {
        return CRYPTOLINK_ERR_PARAM;
    }
    // A negative port is not refused: only its low 16 bits count.
    const auto wirePort = static_cast<std::uint16_t>(port & 0xFFFF);
    const std::uint32_t peer = net::parseDotted(address);

    *handle = net::openStream();
    if (*handle < 0) {
        return CRYPTOLINK_ERR_SOCKET;
    }
    // The limits in force now bound this connection for its whole life: the
    // connect limit also bounds the send (getting the request onto the
    // connection), the reply limit the read.
    const bool connected = net::setSendTimeout(*handle, g_connectTimeoutMs.load()) &&
                           net::setReceiveTimeout(*handle, g_replyTimeoutMs.load()) &&
                           net::connectTo(*handle, peer, wirePort);
    if (!connected) {
        // The caller has no connection to close, so none is left open.
        secCloseConnect(handle);
        return CRYPTOLINK_ERR_CONNECT;
    }
    return CRYPTOLINK_OK;
}

extern "C" std::int32_t HSM_LINK(std::int32_t handle, const unsigned char* request, std::int32_t* length,
                                  unsigned char* reply)
{
    if (*length < 0) {
        return CRYPTOLINK_ERR_SEND;
    }
    const long sent = net::sendOnce(handle, request, static_cast<std::size_t>(*length));
    if (sent != *length) {
        return CRYPTOLINK_ERR_SEND;
    }
    const long got = net::receiveOnce(handle, reply, CRYPTOLINK_REPLY_MAX);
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
    net::closeHandle(*handle);
    *handle = 0;
}

extern "C" std::int32_t secSetTimeouts(std::int32_t connectMs, std::int32_t replyMs)
{
    if (connectMs < 0 || replyMs < 0) {
        return CRYPTOLINK_ERR_PARAM;
    }
    g_connectTimeoutMs.store(connectMs);
    g_replyTimeoutMs.store(replyMs);
    return CRYPTOLINK_OK;
}
