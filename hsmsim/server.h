// The stand-in HSM's TCP side: one listener per framing, many connections
// at once, many requests per connection, and the fault modes tests ask for.
#ifndef HSMSIM_SERVER_H
#define HSMSIM_SERVER_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fault_modes.h"
#include "protocol.h"

namespace hsmsim {

class LogSink;

struct ListenerConfig {
    FramingConfig framing;
    std::string address = "127.0.0.1";
    std::uint16_t port = 0; // 0: any free port
    // Takes the port the listener at this index was given instead: the
    // addresses of one name serve a framing on one port, even a free one.
    std::optional<std::size_t> portOf;
};

// A listener that could not be had: where (ADDRESS:PORT, an IPv6 address
// in brackets), with the system's error.
class ListenError : public std::system_error {
public:
    ListenError(std::error_code code, std::string where)
        : std::system_error(code, "cannot listen on " + where), where_(std::move(where))
    {
    }
    const std::string& where() const { return where_; }
    std::string reason() const; // in the process's language

private:
    std::string where_;
};

// TLS on every listener: the server's certificate chain and key, and, for
// mutual TLS, the CA whose client certificates are required.
struct TlsServerConfig {
    std::string certFile;
    std::string keyFile;
    std::string clientCaFile; // empty: no client certificate asked for
    bool upTo12 = false;      // offer TLS 1.2 at most
    // The first line of this file is keyFile's passphrase; empty: a key
    // that needs one is refused, never asked for at a terminal.
    std::string keyPassFile;
};

struct ServerConfig {
    std::vector<ListenerConfig> listeners;
    Fault fault = Fault::None;
    std::chrono::milliseconds delay{2000};
    // A connection with nothing to do is closed after this long, and a
    // request frame must arrive whole within it from its first byte.
    std::chrono::milliseconds idleTimeout{30000};
    // At the limit the connection idle the longest is closed to make room,
    // so a crowd of idle clients cannot lock others out.
    std::size_t maxConnections = 512;
    int threads = 2;
    LogSink* log = nullptr; // one line per request and reply; null: quiet
    std::optional<TlsServerConfig> tls;
};

struct ServerStats {
    std::uint64_t accepted = 0;
    std::uint64_t requests = 0;
    std::uint64_t malformed = 0;
    std::uint64_t overflowed = 0;
    std::uint64_t evicted = 0;
    std::uint64_t idledOut = 0;
    std::uint64_t acceptErrors = 0;
    std::uint64_t replayMisses = 0;
    std::size_t open = 0;
};

// The descriptors a server with this configuration holds beside its
// connections' own: the standard streams and a few the process opens for
// itself, each listener, each serving loop's own, and the connections still
// on their way out after evictions with the one being accepted.
std::size_t DescriptorsBesideConnections(const ServerConfig& config);

class Server {
public:
    // Binds and listens on every listener at once, so a port clash or an
    // unusable TLS file fails here (std::system_error). Clients may connect at once; none is served
    // before ready has been called with the ports the listeners got.
    explicit Server(ServerConfig config, const std::function<void(const std::vector<std::uint16_t>&)>& ready = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port listener i got (useful when it asked for 0).
    std::uint16_t port(std::size_t i) const;
    // The port of the first listener serving type; std::out_of_range when
    // none does.
    std::uint16_t portOf(CommandType type) const;
    ServerStats stats() const;
    // Stops accepting, closes every connection and joins the threads.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace hsmsim

#endif
