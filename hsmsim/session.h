// One client connection, served by one coroutine on the loop that owns it:
// read, cut into frames, answer every whole one as the fault says, write
// the replies, read on. Other threads reach it only by posting to that
// loop, and the sweep by the few atomics it reads.
#ifndef HSMSIM_SESSION_H
#define HSMSIM_SESSION_H

#include <array>
#include <asio.hpp>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "connection_registry.h"
#include "protocol.h"
#include "session_host.h"

namespace hsmsim {

class Session : public std::enable_shared_from_this<Session> {
public:
    // served counts the connections of the loop that serves this one.
    Session(SessionHost& host, asio::ip::tcp::socket socket, FramingConfig framing, std::uint64_t id,
            std::atomic<std::size_t>& served);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The pointer held by the coroutine keeps the session alive while it runs.
    asio::awaitable<void> run(std::shared_ptr<Session> keptAlive);

    // From any thread: ends the connection on its own loop.
    void close(CloseReason why);

    // Since when the connection has had nothing to do, for eviction; none
    // while a reply is under way, which is never idle time.
    std::optional<Clock::time_point> idleSince() const;

    // Called by the sweep alone: why the connection is to be closed, if it
    // is: nothing to do for the idle limit, or replies of which the peer has
    // taken nothing for as long (a client that sends and never reads would
    // otherwise hold its connection for ever).
    std::optional<CloseReason> overdue(Clock::time_point stale);

    asio::any_io_executor executor() { return socket_.get_executor(); }

private:
    static constexpr std::size_t kReadChunk = 4096;
    using Chunk = std::array<unsigned char, kReadChunk>;

    // What the connection is doing, for the sweep and for eviction.
    enum class Activity : std::uint8_t {
        Waiting,  // for a request or the rest of one
        Writing,  // replies the peer has yet to take
        Delaying, // a reply held back on purpose (--fault delay)
    };

#ifdef HSMSIM_TLS
    asio::awaitable<bool> handshake();
#endif
    asio::awaitable<std::size_t> readSome(Chunk& chunk, asio::error_code& error);
    asio::awaitable<void> write(const unsigned char* data, std::size_t size, asio::error_code& error);
    template <typename Stream>
    asio::awaitable<void> writeAll(Stream& stream, const unsigned char* data, std::size_t size,
                                   asio::error_code& error);
    void markActivity();
    void noteRepliesTaken();
    Clock::time_point quietSince() const;
    void gather();
    void answer();
    asio::awaitable<bool> respondWithFault();
    asio::awaitable<bool> flush(std::size_t splitAt = SIZE_MAX);
    asio::awaitable<bool> pause(std::chrono::milliseconds length);
    void end();

    SessionHost& host_;
    const FaultMode& fault_;
    asio::ip::tcp::socket socket_;
#ifdef HSMSIM_TLS
    std::optional<asio::ssl::stream<asio::ip::tcp::socket&>> tls_;
#endif
    asio::steady_timer timer_;
    FramingConfig framing_;
    RequestAssembler assembler_;
    // The request being answered and the replies waiting to be written,
    // both kept for the connection's life so a steady stream of requests
    // costs no allocation.
    Bytes request_;
    Bytes out_;
    bool firstRead_ = true;
    bool wroteBefore_ = false;
    bool noDelay_ = false;
    std::uint64_t id_;
    std::atomic<std::size_t>& served_;
    std::string peer_;
    // Waiting: when the connection last had something to do; Writing: when
    // the peer last took part of the replies.
    std::atomic<std::int64_t> idleSince_;
    std::atomic<Activity> activity_{Activity::Waiting};
    // The socket's descriptor, kept apart from the socket so that the sweep
    // may ask about it from its own thread; and the bytes unsent when the
    // sweep last asked (the sweep's alone).
    const asio::ip::tcp::socket::native_handle_type native_;
    std::size_t unsentAtSweep_ = 0;
};

} // namespace hsmsim

#endif
