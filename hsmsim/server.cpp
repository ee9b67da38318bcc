#include "server.h"

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>

#include "connection_registry.h"
#include "listenable.h"
#include "listener_ports.h"
#include "net/endpoint.h"
#include "session.h"
#include "session_host.h"
#include "tls_context.h"

namespace hsmsim {

namespace {

using asio::ip::tcp;

// Out of descriptors: accepting again at once would only spin.
constexpr std::chrono::milliseconds kAcceptBackoff{100};
// Connections evicted but not yet closed by their loop still hold their
// descriptors; past this many, accepting waits for the closes to catch up.
constexpr std::size_t kClosingSlack = 16;
constexpr std::chrono::milliseconds kClosingWait{1};

} // namespace

// The listeners, the event loops and their threads, accepting and the idle
// sweep; each connection is a Session.
class Server::Impl {
public:
    Impl(ServerConfig config, const std::function<void(const std::vector<std::uint16_t>&)>& ready);
    ~Impl() { stop(); }

    void stop();
    std::uint16_t port(std::size_t i) const { return ports_.at(i); }
    std::uint16_t portOf(CommandType type) const;
    ServerStats stats() const;

private:
    asio::awaitable<void> acceptLoop(std::size_t listener);
    asio::awaitable<void> sweepLoop();
    struct Accepted {
        tcp::socket socket;
        std::size_t loop; // the loop that is to serve it
    };
    asio::awaitable<Accepted> accept(tcp::acceptor& acceptor, asio::error_code& error);
    void admit(tcp::socket socket, std::size_t listener, std::size_t loop);
    std::size_t loopForNext() const;

    // An event loop, run by a thread of its own, and the connections it serves.
    struct Loop {
        asio::io_context context{1};
        // Made with the loop so that its event descriptors are set up at the
        // start, not at its first connection: a running server then holds a
        // fixed set of them beside one per connection.
        asio::steady_timer eventsSetUp{context};
        std::atomic<std::size_t> sessions{0};
    };

    const ServerConfig config_;
    const std::unique_ptr<TlsContext> tls_;
    ConnectionRegistry registry_;
    SessionHost host_;
    // Loop 0 accepts and sweeps; every loop serves connections.
    std::vector<std::unique_ptr<Loop>> loops_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors_;
    std::vector<std::uint16_t> ports_;
    std::vector<std::thread> threads_;
    std::optional<asio::steady_timer> sweeper_; // on loop 0, made with it
    std::once_flag stopped_;
};

std::size_t DescriptorsBesideConnections(const ServerConfig& config)
{
    constexpr std::size_t kOwn = 3 + 4;
    // A loop's poller, its wake-up and its timers.
    constexpr std::size_t kPerLoop = 3;
    return kOwn + config.listeners.size() + kPerLoop * static_cast<std::size_t>(std::max(config.threads, 1)) +
        kClosingSlack + 1;
}

Server::Impl::Impl(ServerConfig config, const std::function<void(const std::vector<std::uint16_t>&)>& ready)
    : config_(std::move(config)), tls_(TlsContextOf(config_.tls)), registry_(config_.maxConnections),
      host_(config_, tls_.get(), registry_)
{
    const int threads = std::max(config_.threads, 1);
    for (int t = 0; t < threads; ++t) {
        loops_.push_back(std::make_unique<Loop>());
        guards_.emplace_back(loops_.back()->context.get_executor());
    }
    // One listening socket per port, without SO_REUSEPORT: no other process
    // can join the port and answer part of the clients.
    const auto listen = [this](std::size_t i, std::uint16_t port) -> std::variant<std::uint16_t, std::error_code> {
        auto acceptor = std::make_unique<tcp::acceptor>(loops_.front()->context);
        asio::error_code error;
        const asio::ip::address address = asio::ip::make_address(config_.listeners[i].address, error);
        const tcp::endpoint endpoint(address, port);
        if (!error) {
            acceptor->open(endpoint.protocol(), error);
        }
        if (!error) {
            acceptor->set_option(tcp::acceptor::reuse_address(true), error);
        }
        if (!error) {
            acceptor->bind(endpoint, error);
        }
        if (!error) {
            acceptor->listen(asio::socket_base::max_listen_connections, error);
        }
        if (error) {
            return error;
        }
        const std::uint16_t got = acceptor->local_endpoint().port();
#ifndef _WIN32
        acceptor->non_blocking(true); // taken by accept(), which waits on its own
#endif
        acceptors_.push_back(std::move(acceptor));
        return got;
    };
    auto listened = ListenAll(config_.listeners, listen, [this](std::size_t first) { acceptors_.resize(first); });
    if (const auto* failure = std::get_if<ListenFailure>(&listened)) {
        throw ListenError(failure->code,
                          cryptolink::net::HostPortText(config_.listeners[failure->listener].address, failure->port));
    }
    ports_ = std::get<std::vector<std::uint16_t>>(std::move(listened));
    if (ready) {
        ready(ports_);
    }
    sweeper_.emplace(loops_.front()->context);
    for (std::size_t l = 0; l < acceptors_.size(); ++l) {
        asio::co_spawn(loops_.front()->context, acceptLoop(l), asio::detached);
    }
    asio::co_spawn(loops_.front()->context, sweepLoop(), asio::detached);
    for (auto& loop : loops_) {
        threads_.emplace_back([&context = loop->context] { context.run(); });
    }
}

std::string ListenError::reason() const
{
    return ReasonOf(code());
}

asio::awaitable<void> Server::Impl::acceptLoop(std::size_t listener)
{
    tcp::acceptor& acceptor = *acceptors_[listener];
    asio::steady_timer backoff(acceptor.get_executor());
    while (acceptor.is_open()) {
        asio::error_code error;
        while (host_.counters().live.load() >= config_.maxConnections + kClosingSlack && acceptor.is_open()) {
            backoff.expires_after(kClosingWait);
            co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, error));
        }
        Accepted accepted = co_await accept(acceptor, error);
        if (error == asio::error::operation_aborted || !acceptor.is_open()) {
            co_return;
        }
        if (error) {
            ++host_.counters().acceptErrors;
            backoff.expires_after(kAcceptBackoff);
            co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, error));
            continue;
        }
        admit(std::move(accepted.socket), listener, accepted.loop);
        // The new connection's first read and reply go before accepting
        // again, which usually finds no one waiting.
        co_await asio::post(acceptor.get_executor(), asio::use_awaitable);
    }
}

// The next connection, taken on the loop that is to serve it.
asio::awaitable<Server::Impl::Accepted> Server::Impl::accept(tcp::acceptor& acceptor, asio::error_code& error)
{
#ifdef _WIN32
    // Asio on Windows waits for a socket to be readable with a zero-byte
    // receive, which a listening socket cannot take: the loop is chosen
    // before the connection comes.
    const std::size_t loop = loopForNext();
    tcp::socket socket =
        co_await acceptor.async_accept(loops_[loop]->context, asio::redirect_error(asio::use_awaitable, error));
    co_return Accepted{std::move(socket), loop};
#else
    // The loop is chosen as the connection is taken, from the connections
    // each loop serves at that moment. The listening socket is edge
    // triggered: it is waited on only once accepting has found it empty.
    for (;;) {
        const std::size_t loop = loopForNext();
        tcp::socket socket(loops_[loop]->context);
        acceptor.accept(socket, error);
        if (error != asio::error::would_block && error != asio::error::try_again) {
            co_return Accepted{std::move(socket), loop};
        }
        co_await acceptor.async_wait(tcp::acceptor::wait_read, asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            co_return Accepted{std::move(socket), loop};
        }
    }
#endif
}

// The accepting loop serves a new connection while it serves fewer than
// two (the one a client has just closed may not have been noticed yet), so
// a client that opens a connection per exchange is served where it was
// accepted, with no other thread to wake. Past that the loop serving the
// fewest takes it, so many connections at once spread over every thread.
std::size_t Server::Impl::loopForNext() const
{
    const auto servedBy = [this](std::size_t l) { return loops_[l]->sessions.load(std::memory_order_relaxed); };
    if (servedBy(0) < 2) {
        return 0;
    }
    std::size_t least = 0;
    for (std::size_t l = 1; l < loops_.size(); ++l) {
        if (servedBy(l) < servedBy(least)) {
            least = l;
        }
    }
    return least;
}

// One timer for all connections: a timer per connection, moved on every
// read, would cost more than the exchanges it watches.
asio::awaitable<void> Server::Impl::sweepLoop()
{
    const auto period =
        std::clamp(config_.idleTimeout / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
    while (!registry_.stopping()) {
        sweeper_->expires_after(period);
        asio::error_code error;
        co_await sweeper_->async_wait(asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            co_return;
        }
        for (const auto& [session, why] : registry_.takeOverdue(Clock::now() - config_.idleTimeout)) {
            session->close(why);
        }
    }
}

void Server::Impl::admit(tcp::socket socket, std::size_t listener, std::size_t loop)
{
    ++host_.counters().accepted;
    const FramingConfig& framing = config_.listeners[listener].framing;
    const ConnectionRegistry::Entered entered = registry_.enter([&](std::uint64_t id) {
        return std::make_shared<Session>(host_, std::move(socket), framing, id, loops_[loop]->sessions);
    });
    if (!entered.session) {
        // Accepted while stopping, no loop will serve it; or no room.
        asio::error_code ignored;
        if (!entered.stopping && host_.logging()) {
            const auto remote = socket.remote_endpoint(ignored);
            host_.log(framing, cryptolink::net::HostPortText(remote.address().to_string(), remote.port()),
                      "no room, every connection in a reply: closed");
        }
        socket.close(ignored);
        return;
    }
    if (entered.evicted) {
        entered.evicted->close(CloseReason::Evicted);
    }
    asio::co_spawn(entered.session->executor(), entered.session->run(entered.session), asio::detached);
}

void Server::Impl::stop()
{
    std::call_once(stopped_, [this] {
        const std::vector<std::shared_ptr<Session>> open = registry_.stop();
        // Every loop runs out of work and ends by itself: its connections
        // close, and a connection accepted a moment ago is still admitted,
        // and closed, rather than left open in a handler that never runs.
        asio::post(loops_.front()->context, [this] {
            for (auto& acceptor : acceptors_) {
                asio::error_code ignored;
                acceptor->close(ignored);
            }
            sweeper_->cancel();
        });
        for (const auto& session : open) {
            session->close(CloseReason::Stopped);
        }
        guards_.clear();
        for (auto& thread : threads_) {
            thread.join();
        }
        registry_.clear();
    });
}

std::uint16_t Server::Impl::portOf(CommandType type) const
{
    for (std::size_t i = 0; i < config_.listeners.size(); ++i) {
        if (config_.listeners[i].framing.framing == type) {
            return ports_.at(i);
        }
    }
    throw std::out_of_range("no listener serves " + std::string(vaultcheck::NameOf(type)));
}

ServerStats Server::Impl::stats() const
{
    const ServerCounters& counters = host_.counters();
    ServerStats out;
    out.accepted = counters.accepted.load();
    out.requests = counters.requests.load();
    out.malformed = counters.malformed.load();
    out.overflowed = counters.overflowed.load();
    out.evicted = counters.evicted.load();
    out.idledOut = counters.idledOut.load();
    out.acceptErrors = counters.acceptErrors.load();
    out.replayMisses = counters.replayMisses.load();
    out.open = registry_.size();
    return out;
}

Server::Server(ServerConfig config, const std::function<void(const std::vector<std::uint16_t>&)>& ready)
    : impl_(std::make_unique<Impl>(std::move(config), ready))
{
}
Server::~Server() = default;

std::uint16_t Server::port(std::size_t i) const
{
    return impl_->port(i);
}

std::uint16_t Server::portOf(CommandType type) const
{
    return impl_->portOf(type);
}

ServerStats Server::stats() const
{
    return impl_->stats();
}

void Server::stop()
{
    impl_->stop();
}

} // namespace hsmsim
