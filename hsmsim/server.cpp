#include "server.h"

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace hsmsim {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kLongReply = 6000;
constexpr std::chrono::milliseconds kSplitPause{200};

std::string hexOf(const Bytes& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

} // namespace

class Server::Impl {
public:
    explicit Impl(ServerConfig config);
    ~Impl() { stop(); }

    void stop();
    std::uint16_t port(std::size_t i) const { return ports_.at(i); }
    ServerStats stats() const;

    class Session;
    void logLine(const FramingConfig& framing, const std::string& peer, const char* what, const Bytes& bytes);
    void forget(std::uint64_t id);

    const ServerConfig config_;
    struct Acceptor {
        std::size_t listener;
        std::unique_ptr<tcp::acceptor> acceptor;
    };
    std::vector<std::unique_ptr<asio::io_context>> contexts_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<Acceptor> acceptors_;
    std::vector<std::uint16_t> ports_;
    std::vector<std::thread> threads_;
    std::once_flag stopped_;

    mutable std::mutex sessionsMutex_;
    std::unordered_map<std::uint64_t, std::weak_ptr<Session>> sessions_;
    std::uint64_t nextId_ = 1;

    std::mutex logMutex_;
    std::atomic<std::uint64_t> accepted_{0};
    std::atomic<std::uint64_t> requests_{0};
    std::atomic<std::uint64_t> malformed_{0};
    std::atomic<std::uint64_t> evicted_{0};
    std::atomic<std::uint64_t> idledOut_{0};

private:
    void accept(std::size_t i);
    void admit(tcp::socket socket, std::size_t i);
    void sweep();

    std::unique_ptr<asio::steady_timer> sweeper_;
};

// One client connection. Its handlers all run on the thread whose loop
// accepted it, so its socket is never touched from two threads at once;
// other threads reach it only by posting to that loop.
class Server::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& server, tcp::socket socket, FramingConfig framing, std::uint64_t id)
        : server_(server), socket_(std::move(socket)), framing_(framing), assembler_(framing), id_(id)
    {
        // Only a log line needs the peer's name; asking for it costs a call.
        if (server_.config_.log != nullptr) {
            asio::error_code ignored;
            const auto remote = socket_.remote_endpoint(ignored);
            peer_ = remote.address().to_string() + ":" + std::to_string(remote.port());
        }
    }

    void start() { read(); }

    enum class Why { Evicted, IdledOut, Stopped };

    // From any thread: ends the connection on its own loop.
    void close(Why why)
    {
        asio::post(socket_.get_executor(), [self = shared_from_this(), why] {
            if (!self->socket_.is_open()) {
                return;
            }
            if (why == Why::Evicted) {
                ++self->server_.evicted_;
            } else if (why == Why::IdledOut) {
                ++self->server_.idledOut_;
            }
            self->shutdown();
        });
    }

    Clock::time_point lastActive() const { return lastActive_.load(std::memory_order_relaxed); }

private:
    void read()
    {
        socket_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](const asio::error_code& error, std::size_t size) {
                                    self->onRead(error, size);
                                });
    }

    void onRead(const asio::error_code& error, std::size_t size)
    {
        if (error) {
            shutdown();
            return;
        }
        lastActive_.store(Clock::now(), std::memory_order_relaxed);
        assembler_.feed(chunk_.data(), size);
        serveNext();
    }

    // Answers the whole requests held, one at a time, then reads on.
    void serveNext()
    {
        Bytes request;
        switch (assembler_.next(request)) {
        case RequestAssembler::Status::NeedMore:
            read();
            return;
        case RequestAssembler::Status::Malformed:
            ++server_.malformed_;
            server_.logLine(framing_, peer_, "malformed, closed after", Bytes{});
            shutdown();
            return;
        case RequestAssembler::Status::Request:
            break;
        }
        ++server_.requests_;
        server_.logLine(framing_, peer_, "request", request);
        respond(answer(framing_, request));
    }

    void respond(Bytes reply)
    {
        switch (server_.config_.fault) {
        case Fault::None:
            send(std::move(reply), 0);
            return;
        case Fault::Silent:
            // Keep reading so a closing client is noticed; never answer.
            read();
            return;
        case Fault::Close:
            server_.logLine(framing_, peer_, "closed without reply", Bytes{});
            shutdown();
            return;
        case Fault::Reset: {
            server_.logLine(framing_, peer_, "reset", Bytes{});
            asio::error_code ignored;
            socket_.set_option(asio::socket_base::linger(true, 0), ignored);
            shutdown();
            return;
        }
        case Fault::Split: {
            const std::size_t half = reply.size() / 2;
            send(std::move(reply), half);
            return;
        }
        case Fault::Short:
            reply.resize(std::min<std::size_t>(reply.size(), 1));
            send(std::move(reply), 0);
            return;
        case Fault::Long:
            send(lengthened(framing_, std::move(reply), kLongReply), 0);
            return;
        case Fault::Delay:
            later(server_.config_.delay, [self = shared_from_this(), reply = std::move(reply)]() mutable {
                self->send(std::move(reply), 0);
            });
            return;
        }
    }

    template <typename Action>
    void later(std::chrono::milliseconds pause, Action action)
    {
        auto timer = std::make_shared<asio::steady_timer>(socket_.get_executor(), pause);
        timer->async_wait([timer, action = std::move(action)](const asio::error_code& error) mutable {
            if (!error) {
                action();
            }
        });
    }

    // Sends reply; with splitAt > 0, the bytes from splitAt on go a moment
    // after the rest, so a single read on the other side sees only the first.
    void send(Bytes reply, std::size_t splitAt)
    {
        if (!socket_.is_open()) {
            return;
        }
        server_.logLine(framing_, peer_, "reply", reply);
        auto data = std::make_shared<Bytes>(std::move(reply));
        const std::size_t until = splitAt > 0 ? splitAt : data->size();
        writePart(std::move(data), 0, until);
    }

    // Writes data[from, until); what is left follows after the split pause,
    // and once all is written the next request is served.
    void writePart(std::shared_ptr<Bytes> data, std::size_t from, std::size_t until)
    {
        if (!socket_.is_open()) {
            return;
        }
        asio::async_write(socket_, asio::buffer(data->data() + from, until - from),
                          [self = shared_from_this(), data, until](const asio::error_code& error, std::size_t) {
                              if (error) {
                                  self->shutdown();
                              } else if (until < data->size()) {
                                  self->later(kSplitPause,
                                              [self, data, until] { self->writePart(data, until, data->size()); });
                              } else {
                                  self->serveNext();
                              }
                          });
    }

    void shutdown()
    {
        if (!socket_.is_open()) {
            return;
        }
        asio::error_code ignored;
        socket_.close(ignored);
        server_.forget(id_);
    }

    Impl& server_;
    tcp::socket socket_;
    FramingConfig framing_;
    RequestAssembler assembler_;
    std::uint64_t id_;
    std::string peer_;
    std::array<unsigned char, kReadChunk> chunk_{};
    std::atomic<Clock::time_point> lastActive_{Clock::now()};
};

namespace {

using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

// Several acceptors share a port so that each thread accepts its own
// connections; a port another program holds must still be refused, so it is
// tried alone first.
void checkPortFree(const tcp::endpoint& endpoint)
{
    if (endpoint.port() == 0) {
        return;
    }
    asio::io_context scratch;
    tcp::acceptor probe(scratch);
    probe.open(endpoint.protocol());
    probe.set_option(tcp::acceptor::reuse_address(true));
    probe.bind(endpoint);
}

} // namespace

Server::Impl::Impl(ServerConfig config) : config_(std::move(config))
{
    const int threads = std::max(config_.threads, 1);
    for (int t = 0; t < threads; ++t) {
        contexts_.push_back(std::make_unique<asio::io_context>(1));
        guards_.emplace_back(contexts_.back()->get_executor());
    }
    for (std::size_t l = 0; l < config_.listeners.size(); ++l) {
        tcp::endpoint endpoint(asio::ip::make_address(config_.listeners[l].address), config_.listeners[l].port);
        checkPortFree(endpoint);
        for (auto& context : contexts_) {
            auto acceptor = std::make_unique<tcp::acceptor>(*context);
            acceptor->open(endpoint.protocol());
            acceptor->set_option(tcp::acceptor::reuse_address(true));
            acceptor->set_option(ReusePort(true));
            acceptor->bind(endpoint);
            acceptor->listen(asio::socket_base::max_listen_connections);
            // The first takes the port (any free one, if asked); the rest join it.
            endpoint.port(acceptor->local_endpoint().port());
            acceptors_.push_back({l, std::move(acceptor)});
        }
        ports_.push_back(endpoint.port());
    }
    for (std::size_t i = 0; i < acceptors_.size(); ++i) {
        accept(i);
    }
    sweeper_ = std::make_unique<asio::steady_timer>(*contexts_.front());
    sweep();
    // One loop per thread, each with its own connections: no handler ever
    // waits for another thread.
    for (auto& context : contexts_) {
        threads_.emplace_back([&context] { context->run(); });
    }
}

void Server::Impl::accept(std::size_t i)
{
    acceptors_[i].acceptor->async_accept([this, i](const asio::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) {
            return;
        }
        if (!error) {
            admit(std::move(socket), acceptors_[i].listener);
        }
        accept(i);
    });
}

// One timer for all connections: a timer per connection, moved on every
// read, would cost more than the exchanges it watches.
void Server::Impl::sweep()
{
    const auto period = std::clamp(config_.idleTimeout / 4, std::chrono::milliseconds(10),
                                   std::chrono::milliseconds(1000));
    sweeper_->expires_after(period);
    sweeper_->async_wait([this](const asio::error_code& error) {
        if (error) {
            return;
        }
        const auto stale = Clock::now() - config_.idleTimeout;
        std::vector<std::shared_ptr<Session>> idle;
        {
            std::lock_guard lock(sessionsMutex_);
            for (const auto& [id, weak] : sessions_) {
                auto session = weak.lock();
                if (session && session->lastActive() < stale) {
                    idle.push_back(std::move(session));
                }
            }
        }
        for (const auto& session : idle) {
            session->close(Session::Why::IdledOut);
        }
        sweep();
    });
}

void Server::Impl::admit(tcp::socket socket, std::size_t i)
{
    ++accepted_;
    std::shared_ptr<Session> oldest;
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(sessionsMutex_);
        if (sessions_.size() >= config_.maxConnections) {
            for (const auto& [id, weak] : sessions_) {
                const auto candidate = weak.lock();
                if (candidate && (!oldest || candidate->lastActive() < oldest->lastActive())) {
                    oldest = candidate;
                }
            }
        }
        const std::uint64_t id = nextId_++;
        session = std::make_shared<Session>(*this, std::move(socket), config_.listeners[i].framing, id);
        sessions_.emplace(id, session);
    }
    if (oldest) {
        oldest->close(Session::Why::Evicted);
    }
    session->start();
}

void Server::Impl::forget(std::uint64_t id)
{
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(id);
}

void Server::Impl::logLine(const FramingConfig& framing, const std::string& peer, const char* what,
                           const Bytes& bytes)
{
    if (config_.log == nullptr) {
        return;
    }
    const std::string line = std::string(nameOf(framing.framing)) + " " + peer + " " + what + " " + hexOf(bytes);
    std::lock_guard lock(logMutex_);
    *config_.log << line << std::endl;
}

void Server::Impl::stop()
{
    std::call_once(stopped_, [this] {
        for (auto& [listener, acceptor] : acceptors_) {
            asio::post(acceptor->get_executor(), [&acceptor = acceptor] {
                asio::error_code ignored;
                acceptor->close(ignored);
            });
        }
        asio::post(sweeper_->get_executor(), [this] { sweeper_->cancel(); });
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard lock(sessionsMutex_);
            for (const auto& [id, weak] : sessions_) {
                if (auto session = weak.lock()) {
                    open.push_back(std::move(session));
                }
            }
        }
        for (const auto& session : open) {
            session->close(Session::Why::Stopped);
        }
        // Each loop runs what was posted to it, in order, then ends.
        for (auto& context : contexts_) {
            asio::post(*context, [&context] { context->stop(); });
        }
        guards_.clear();
        for (auto& thread : threads_) {
            thread.join();
        }
    });
}

ServerStats Server::Impl::stats() const
{
    ServerStats out;
    out.accepted = accepted_.load();
    out.requests = requests_.load();
    out.malformed = malformed_.load();
    out.evicted = evicted_.load();
    out.idledOut = idledOut_.load();
    std::lock_guard lock(sessionsMutex_);
    out.open = sessions_.size();
    return out;
}

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
Server::~Server() = default;

std::uint16_t Server::port(std::size_t i) const
{
    return impl_->port(i);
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
