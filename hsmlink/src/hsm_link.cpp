#include <atomic>
#include <cstdint>
#include <cstring>

#include "cryptolink.h"
#include "socket_layer.h"

namespace {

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
    const std::uint32_t peer = cryptolink::net::parseDotted(address);

    *handle = cryptolink::net::openStream();
    if (*handle < 0) {
        return CRYPTOLINK_ERR_SOCKET;
    }
    if (!cryptolink::net::connectWithin(*handle, peer, wirePort, g_connectTimeoutMs.load())) {
        // The caller has no connection to close, so none is left open.
        secCloseConnect(handle);
        return CRYPTOLINK_ERR_CONNECT;
    }
    return CRYPTOLINK_OK;
}

extern "C" std::int32_t HSM_LINK(std::int32_t handle, const unsigned char* request, std::int32_t* length,
                                  unsigned char* reply)
{
    const std::int32_t timeoutMs = g_replyTimeoutMs.load();
    if (*length < 0) {
        return CRYPTOLINK_ERR_SEND;
    }
    const long sent = cryptolink::net::sendOnce(handle, request, static_cast<std::size_t>(*length), timeoutMs);
    if (sent != *length) {
        return CRYPTOLINK_ERR_SEND;
    }
    const long got = cryptolink::net::receiveOnce(handle, reply, CRYPTOLINK_REPLY_MAX, timeoutMs);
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
    cryptolink::net::closeHandle(*handle);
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
