// What a connection's session may use of the server that accepted it: the
// configuration and its fault, the TLS context, the counters, the request
// and reply log, and the registry of connections.
#ifndef HSMSIM_SESSION_HOST_H
#define HSMSIM_SESSION_HOST_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "connection_registry.h"
#include "fault_modes.h"
#include "server.h"
#include "tls_context.h"

namespace hsmsim {

struct ServerCounters {
    std::atomic<std::uint64_t> accepted{0};
    std::atomic<std::uint64_t> requests{0};
    std::atomic<std::uint64_t> malformed{0};
    std::atomic<std::uint64_t> overflowed{0};
    std::atomic<std::uint64_t> evicted{0};
    std::atomic<std::uint64_t> idledOut{0};
    std::atomic<std::uint64_t> acceptErrors{0};
    std::atomic<std::uint64_t> replayMisses{0};
    // Sessions whose socket is still open, counted or on their way out.
    std::atomic<std::size_t> live{0};
};

class SessionHost {
public:
    SessionHost(const ServerConfig& config, TlsContext* tls, ConnectionRegistry& registry)
        : config_(config), fault_(FaultModeOf(config.fault)), tls_(tls), registry_(registry)
    {
    }
    SessionHost(const SessionHost&) = delete;
    SessionHost& operator=(const SessionHost&) = delete;

    const ServerConfig& config() const { return config_; }
    const FaultMode& fault() const { return fault_; }
    TlsContext* tls() const { return tls_; }
    ServerCounters& counters() { return counters_; }
    const ServerCounters& counters() const { return counters_; }
    ConnectionRegistry& registry() { return registry_; }

    bool logging() const { return config_.log != nullptr; }
    // One log line: the framing, the peer, what happened and the bytes, if
    // any, in hex; nothing when the server is quiet.
    void log(const FramingConfig& framing, const std::string& peer, std::string_view what,
             std::span<const unsigned char> bytes = {});

private:
    const ServerConfig& config_;
    const FaultMode& fault_;
    TlsContext* const tls_;
    ConnectionRegistry& registry_;
    ServerCounters counters_;
};

} // namespace hsmsim

#endif
