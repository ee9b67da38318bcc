// TLS to the HSM: a client context made once from the operator's settings
// (trust, client certificate, minimum version, the name to check), and
// links over it, each one connection whose steps are bounded by deadlines,
// so the single exchange and the kept-open load speak TLS as they speak
// plain TCP, with the same outcomes.
#ifndef VAULTCHECK_TLS_CLIENT_H
#define VAULTCHECK_TLS_CLIENT_H

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "deadline.h"
#include "field_rules.h"
#include "outcome.h"
#include "tls_settings.h"

namespace vaultcheck {

class TlsClient {
public:
    // Refused when a file cannot be used, or a certificate comes without
    // its key; the message names the file and why.
    static std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> Create(const TlsSettings& settings);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    const TlsSettings& settings() const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    explicit TlsClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// What one read brought: bytes, the peer's orderly close, a TLS failure
// (a refusal the server could only send after the handshake, as TLS 1.3
// does for a missing client certificate), or else a plain failure.
struct TlsRead {
    std::size_t bytes = 0;
    bool closed = false;
    std::string tlsFailure; // the whole message; empty if none
};

class TlsLink {
public:
    using Clock = std::chrono::steady_clock;

    explicit TlsLink(std::shared_ptr<const TlsClient> client);
    ~TlsLink();
    TlsLink(const TlsLink&) = delete;
    TlsLink& operator=(const TlsLink&) = delete;

    // Connects and completes the handshake within the connect limit. Then
    // each write waits at most the connect limit, each read the reply
    // limit; 0: as long as the system does. Reply when open; NoLocalSocket;
    // ConnectFailed with why saying what failed.
    Outcome open(const std::array<std::uint8_t, 4>& octets, std::int32_t port, std::chrono::milliseconds connectLimit,
                 std::chrono::milliseconds replyLimit, std::string& why);
    bool isOpen() const;
    // All of size bytes; false (and closed) if not.
    bool write(const unsigned char* data, std::size_t size);
    // One read of what the next record brings, up to size bytes, by
    // deadline (checked each time the reply limit passes).
    TlsRead readSome(unsigned char* into, std::size_t size, Clock::time_point deadline);
    void close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vaultcheck

#endif
