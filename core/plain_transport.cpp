#include <string>

#include "exchange.h"
#include "net/socket.h"
#include "transport.h"

namespace vaultcheck {

namespace {

namespace net = cryptolink::net;

class PlainTransport final : public Transport {
public:
    Opened open(const Target& target, const Deadline& deadline) override
    {
        close();
        limit_ = net::ReadLimit();
        return ConnectTcp(target, deadline, net::Socket::Mode::Blocking, socket_, trace_);
    }

    bool isOpen() const override { return socket_.isOpen(); }

    bool sendAll(const unsigned char* data, std::size_t size, const Deadline& deadline) override
    {
        if (!socket_.isOpen()) {
            return false;
        }
        return size == 0 || socket_.view().sendAll(data, size, deadline) == static_cast<long>(size);
    }

    Received receiveSome(unsigned char* into, std::size_t size, const Deadline& deadline) override
    {
        if (!socket_.isOpen()) {
            return {};
        }
        // Reply after reply waits for the same reply limit, which the
        // socket then carries from the first read on.
        const long got = socket_.view().receiveWithin(into, size, deadline, limit_);
        if (got < 0) {
            return {};
        }
        return {.kind = got == 0 ? Received::Kind::Closed : Received::Kind::Bytes,
                .bytes = static_cast<std::size_t>(got)};
    }

    void close() override { socket_.close(); }

private:
    net::Socket socket_;
    net::ReadLimit limit_;
};

} // namespace

Opened ConnectTcp(const Target& target, const Deadline& deadline, net::Socket::Mode mode, net::Socket& connected,
                  ExchangeTrace* trace)
{
    net::Socket socket = net::Socket::openStream(mode);
    if (!socket.isOpen()) {
        return {Outcome::NoLocalSocket};
    }
    // Requests go out whole and at once, however small.
    socket.view().sendAtOnce();
    if (trace != nullptr) {
        trace->addressChosen(BuildDottedAddress(target.octets) + ":" + std::to_string(target.port & 0xFFFF));
    }
    if (!socket.view().connect(net::addressOf(target.octets), static_cast<std::uint16_t>(target.port & 0xFFFF),
                               deadline)) {
        return {Outcome::ConnectFailed};
    }
    if (trace != nullptr) {
        trace->connected();
    }
    connected = std::move(socket);
    return {};
}

std::unique_ptr<Transport> MakePlainTransport()
{
    return std::make_unique<PlainTransport>();
}

} // namespace vaultcheck
