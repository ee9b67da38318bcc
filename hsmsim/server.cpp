#include "server.h"

#ifdef __linux__
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <asio.hpp>
#ifdef HSMSIM_TLS
#include <asio/ssl.hpp>
#endif
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>

#include "field_rules.h"
#include "hex_text.h"
#include "log_sink.h"
#include "hsmsim_texts.h"
#include "language.h"
#include "listenable.h"
#include "passphrase_file.h"
#include "replay.h"
#include "console/terminal_text.h"

namespace hsmsim {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// ADDRESS:PORT as the log and the messages show it, an IPv6 address in
// brackets so that its port stands apart.
std::string hostPort(const std::string& address, std::uint16_t port)
{
    const bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

constexpr std::size_t kReadChunk = 4096;
// Replies gathered for one write: past this many bytes they go at once, so
// a flood of requests in one read holds no more than this (and one reply)
// while the peer is slow to take them.
constexpr std::size_t kGatherMost = 16 * 1024;
constexpr std::size_t kLongReply = 6000;
constexpr std::chrono::milliseconds kSplitPause{200};
// Out of descriptors: accepting again at once would only spin.
constexpr std::chrono::milliseconds kAcceptBackoff{100};
// Connections evicted but not yet closed by their loop still hold their
// descriptors; past this many, accepting waits for the closes to catch up.
constexpr std::size_t kClosingSlack = 16;
constexpr std::chrono::milliseconds kClosingWait{1};

std::string hexOf(std::span<const unsigned char> bytes)
{
    return vaultcheck::HexText(bytes.data(), bytes.size());
}

#ifdef HSMSIM_TLS
using TlsContext = asio::ssl::context;

// The TLS side of every listener, or none.
std::unique_ptr<asio::ssl::context> tlsContextOf(const std::optional<TlsServerConfig>& tls)
{
    if (!tls) {
        return nullptr;
    }
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    // Clients here never resume; tickets would be a second write after the
    // handshake that holds the first reply back until it is acknowledged.
    SSL_CTX_set_num_tickets(native, 0);
    if (tls->upTo12) {
        SSL_CTX_set_max_proto_version(native, TLS1_2_VERSION);
    }
    std::optional<std::string> passphrase;
    if (!tls->keyPassFile.empty()) {
        vaultcheck::PassphraseFile read = vaultcheck::ReadPassphraseFile(tls->keyPassFile);
        if (!read.passphrase) {
            throw std::runtime_error(
                fieldrules::format(vaultcheck::Say(texts::kPassphraseFileFailed), {tls->keyPassFile, read.why}));
        }
        passphrase = std::move(read.passphrase);
    }
    // OpenSSL's default without a callback is to prompt at the terminal,
    // which would hang a start with no one there; this one refuses instead
    // when there is no passphrase, and stays for whatever is read later.
    auto asked = std::make_shared<bool>(false);
    context->set_password_callback(
        [asked, passphrase](std::size_t /*most*/, asio::ssl::context::password_purpose /*purpose*/) {
            *asked = true;
            return passphrase.value_or(std::string());
        });
    context->use_certificate_chain_file(tls->certFile);
    try {
        context->use_private_key_file(tls->keyFile, asio::ssl::context::pem);
    } catch (const std::system_error&) {
        if (*asked && !passphrase) {
            throw std::runtime_error(fieldrules::format(vaultcheck::Say(texts::kKeyNeedsPassphrase), {tls->keyFile}));
        }
        throw;
    }
    if (!tls->clientCaFile.empty()) {
        context->load_verify_file(tls->clientCaFile);
        context->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
        // Tells clients which CA to pick a certificate for.
        SSL_CTX_set_client_CA_list(native, SSL_load_client_CA_file(tls->clientCaFile.c_str()));
    }
    return context;
}

std::string subjectOf(SSL* ssl)
{
    X509* certificate = SSL_get1_peer_certificate(ssl);
    if (certificate == nullptr) {
        return {};
    }
    char line[256];
    X509_NAME_oneline(X509_get_subject_name(certificate), line, sizeof line);
    X509_free(certificate);
    return line;
}
#else
struct TlsContext { };

std::unique_ptr<TlsContext> tlsContextOf(const std::optional<TlsServerConfig>& tls)
{
    if (tls) {
        throw std::system_error(std::make_error_code(std::errc::not_supported),
                                std::string(vaultcheck::Say(texts::kNoTls)));
    }
    return nullptr;
}
#endif

// Bytes written to a connection that its peer has not yet taken (not yet
// acknowledged), where the system tells; nothing where it does not.
std::optional<std::size_t> unsentBytes(tcp::socket::native_handle_type native)
{
#ifdef __linux__
    int unsent = 0;
    if (::ioctl(native, SIOCOUTQ, &unsent) == 0 && unsent >= 0) {
        return static_cast<std::size_t>(unsent);
    }
#else
    static_cast<void>(native);
#endif
    return std::nullopt;
}

std::int64_t ticksOf(Clock::time_point at)
{
    return at.time_since_epoch().count();
}

} // namespace

class Server::Impl {
public:
    Impl(ServerConfig config, const std::function<void(const std::vector<std::uint16_t>&)>& ready);
    ~Impl() { stop(); }

    void stop();
    std::uint16_t port(std::size_t i) const { return ports_.at(i); }
    ServerStats stats() const;

    class Session;
    void log(const FramingConfig& framing, const std::string& peer, std::string_view what,
             std::span<const unsigned char> bytes = {});
    void forget(std::uint64_t id);

    const ServerConfig config_;
    const std::unique_ptr<TlsContext> tls_;
    std::atomic<std::uint64_t> accepted_{0};
    std::atomic<std::uint64_t> requests_{0};
    std::atomic<std::uint64_t> malformed_{0};
    std::atomic<std::uint64_t> overflowed_{0};
    std::atomic<std::uint64_t> evicted_{0};
    std::atomic<std::uint64_t> idledOut_{0};
    std::atomic<std::uint64_t> acceptErrors_{0};
    std::atomic<std::uint64_t> replayMisses_{0};
    // Sessions whose socket is still open, counted or on their way out.
    std::atomic<std::size_t> live_{0};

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

    // Loop 0 accepts and sweeps; every loop serves connections.
    std::vector<std::unique_ptr<Loop>> loops_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors_;
    std::vector<std::uint16_t> ports_;
    std::vector<std::thread> threads_;
    std::optional<asio::steady_timer> sweeper_; // on loop 0, made with it
    std::once_flag stopped_;

    // The connections that count against the limit. One chosen for eviction
    // leaves it at once, before its close has run, so the limit holds at
    // every instant however fast connections arrive.
    mutable std::mutex sessionsMutex_;
    std::unordered_map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    std::uint64_t nextId_ = 1;
    std::atomic<bool> stopping_{false};
};

// One client connection, served by one coroutine on the loop that owns it:
// read, cut into frames, answer every whole one, write the replies, read
// on. Other threads reach it only by posting to that loop.
class Server::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    enum class Why { Evicted, IdledOut, RepliesNotRead, Stopped };

    // What the connection is doing, for the sweep and for eviction.
    enum class Activity : std::uint8_t {
        Waiting, // for a request or the rest of one
        Writing, // replies the peer has yet to take
        Delaying, // a reply held back on purpose (--fault delay)
    };

    // served counts the connections of the loop that serves this one.
    Session(Impl& server, tcp::socket socket, FramingConfig framing, std::uint64_t id, std::atomic<std::size_t>& served)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()), framing_(framing),
          assembler_(framing), id_(id), served_(served)
    {
        ++server_.live_;
        ++served_;
#ifdef HSMSIM_TLS
        if (server_.tls_) {
            tls_.emplace(socket_, *server_.tls_);
            // The handshake's flights must not wait on delayed acknowledgements.
            asio::error_code ignored;
            socket_.set_option(tcp::no_delay(true), ignored);
            noDelay_ = true;
        }
#endif
        // Only a log line needs the peer's name; asking for it costs a call.
        if (server_.config_.log != nullptr) {
            asio::error_code ignored;
            const auto remote = socket_.remote_endpoint(ignored);
            peer_ = hostPort(remote.address().to_string(), remote.port());
        }
    }

    // The pointer held by the coroutine keeps the session alive while it runs.
    asio::awaitable<void> run(std::shared_ptr<Session> /*keptAlive*/)
    {
        std::array<unsigned char, kReadChunk> chunk{};
#ifdef HSMSIM_TLS
        if (tls_ && !co_await handshake()) {
            co_return end();
        }
#endif
        for (;;) {
            // Every whole request held is answered before the next read. The
            // replies that need no timing of their own are gathered and go
            // in one write, however many requests one read brought.
            for (;;) {
                const auto status = assembler_.next(request_);
                if (status == RequestAssembler::Status::NeedMore) {
                    break;
                }
                if (status == RequestAssembler::Status::Malformed) {
                    ++server_.malformed_;
                    server_.log(framing_, peer_, "malformed, closed after");
                    // The requests before the garbage are still answered.
                    co_await flush();
                    co_return end();
                }
                ++server_.requests_;
                server_.log(framing_, peer_, "request", request_);
                if (answersAtOnce()) {
                    gather();
                    if (out_.size() >= kGatherMost && !co_await flush()) {
                        co_return end();
                    }
                } else if (!co_await respondWithFault()) {
                    co_return end();
                }
            }
            if (!out_.empty() && !co_await flush()) {
                co_return end();
            }
            asio::error_code error;
            const std::size_t size = co_await readSome(chunk, error);
            if (error) {
                co_return end();
            }
            if (!assembler_.feed(chunk.data(), size)) {
                ++server_.overflowed_;
                server_.log(framing_, peer_, "unread input over the limit, closed");
                co_return end();
            }
            if (assembler_.pending() == size && server_.config_.fault != Fault::Silent) {
                // First bytes of a new frame: the clock starts again, and the
                // frame must be whole within the idle limit from here. A
                // silent connection is never answered, so it ages on.
                markActivity();
            }
        }
    }

    // From any thread: ends the connection on its own loop.
    void close(Why why)
    {
        asio::post(socket_.get_executor(), [self = shared_from_this(), why] {
            if (!self->socket_.is_open()) {
                return;
            }
            switch (why) {
            case Why::Evicted:
                ++self->server_.evicted_;
                self->server_.log(self->framing_, self->peer_, "evicted to make room, closed");
                break;
            case Why::IdledOut:
                ++self->server_.idledOut_;
                self->server_.log(self->framing_, self->peer_, "idle, closed");
                break;
            case Why::RepliesNotRead:
                ++self->server_.idledOut_;
                self->server_.log(self->framing_, self->peer_, "replies not read, closed");
                break;
            case Why::Stopped:
                break;
            }
            self->end();
        });
    }

    // Since when the connection has had nothing to do, for eviction; none
    // while a reply is under way, which is never idle time.
    std::optional<Clock::time_point> idleSince() const
    {
        if (activity_.load(std::memory_order_relaxed) != Activity::Waiting) {
            return std::nullopt;
        }
        return quietSince();
    }

    // Called by the sweep alone: why the connection is to be closed, if it
    // is: nothing to do for the idle limit, or replies of which the peer has
    // taken nothing for as long (a client that sends and never reads would
    // otherwise hold its connection for ever).
    std::optional<Why> overdue(Clock::time_point stale)
    {
        const Activity now = activity_.load(std::memory_order_relaxed);
        if (now == Activity::Delaying) {
            return std::nullopt;
        }
        if (now == Activity::Writing || quietSince() < stale) {
            noteRepliesTaken();
        }
        if (quietSince() >= stale) {
            return std::nullopt;
        }
        return now == Activity::Writing ? Why::RepliesNotRead : Why::IdledOut;
    }

    asio::any_io_executor executor()
    {
        return socket_.get_executor();
    }

private:
#ifdef HSMSIM_TLS
    // The idle sweep bounds a handshake that stalls, as it bounds a request.
    asio::awaitable<bool> handshake()
    {
        asio::error_code error;
        co_await tls_->async_handshake(asio::ssl::stream_base::server,
                                       asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            server_.log(framing_, peer_, "TLS handshake failed: " + error.message());
            co_return false;
        }
        SSL* ssl = tls_->native_handle();
        std::string what = std::string("TLS ") + SSL_get_version(ssl);
        if (const std::string subject = subjectOf(ssl); !subject.empty()) {
            what += ", client " + subject;
        }
        // The host name the client asked for (SNI), when it sent one.
        if (const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name); name != nullptr) {
            what += ", server name " + std::string(name);
        }
        server_.log(framing_, peer_, what);
        co_return true;
    }

#endif

    asio::awaitable<std::size_t> readSome(std::array<unsigned char, kReadChunk>& chunk, asio::error_code& error)
    {
#ifdef HSMSIM_TLS
        if (tls_) {
            co_return co_await tls_->async_read_some(asio::buffer(chunk),
                                                     asio::redirect_error(asio::use_awaitable, error));
        }
#endif
        if (firstRead_) {
            // A client sends its request as soon as it has connected, so it
            // is usually there already: the first read is tried at once,
            // and the reply goes out without a turn of the event loop first.
            firstRead_ = false;
            socket_.non_blocking(true, error);
            if (!error) {
                const std::size_t size = socket_.read_some(asio::buffer(chunk), error);
                if (error != asio::error::would_block && error != asio::error::try_again) {
                    co_return size;
                }
            }
        }
        co_return co_await socket_.async_read_some(asio::buffer(chunk),
                                                   asio::redirect_error(asio::use_awaitable, error));
    }

    asio::awaitable<void> write(const unsigned char* data, std::size_t size, asio::error_code& error)
    {
#ifdef HSMSIM_TLS
        if (tls_) {
            co_return co_await writeAll(*tls_, data, size, error);
        }
#endif
        co_await writeAll(socket_, data, size, error);
    }

    // Each piece the peer takes counts as activity, so only a peer that
    // takes nothing for the idle limit is closed, however long the replies.
    template <typename Stream>
    asio::awaitable<void> writeAll(Stream& stream, const unsigned char* data, std::size_t size,
                                   asio::error_code& error)
    {
        while (size > 0) {
            const std::size_t wrote =
                co_await stream.async_write_some(asio::buffer(data, size), asio::redirect_error(asio::use_awaitable, error));
            if (error) {
                co_return;
            }
            data += wrote;
            size -= wrote;
            if (size > 0) {
                markActivity();
            }
        }
    }

    void markActivity() { idleSince_.store(ticksOf(Clock::now()), std::memory_order_relaxed); }

    // A peer that reads, but slowly, frees room a little at a time: a write
    // may wait far longer than the idle limit to finish while the peer
    // takes its bytes all along. Replies leaving the connection's queue
    // between two sweeps are activity too.
    void noteRepliesTaken()
    {
        const std::optional<std::size_t> unsent = unsentBytes(native_);
        if (!unsent) {
            return;
        }
        if (*unsent > 0 && *unsent != unsentAtSweep_) {
            markActivity();
        }
        unsentAtSweep_ = *unsent;
    }

    Clock::time_point quietSince() const
    {
        return Clock::time_point(Clock::duration(idleSince_.load(std::memory_order_relaxed)));
    }

    // Whether the fault mode answers a request at once, with bytes (or none)
    // that can share a write with the replies around them.
    bool answersAtOnce() const
    {
        switch (server_.config_.fault) {
        case Fault::None:
        case Fault::Silent:
        case Fault::Short:
        case Fault::Long:
        case Fault::WrongHeader:
            return true;
        case Fault::Close:
        case Fault::Reset:
        case Fault::Split:
        case Fault::Delay:
            break;
        }
        return false;
    }

    // Appends the reply to request_, as the fault mode shapes it, to the
    // replies waiting for the next write; a silent one appends nothing.
    void gather()
    {
        if (server_.config_.fault == Fault::Silent) {
            return;
        }
        const std::size_t start = out_.size();
        answer();
        if (server_.config_.fault == Fault::WrongHeader) {
            misechoHeader(framing_, out_, start);
        }
        if (server_.config_.fault == Fault::Short) {
            out_.resize(start + std::min<std::size_t>(out_.size() - start, 1));
        } else if (server_.config_.fault == Fault::Long) {
            lengthenTail(framing_, out_, start, kLongReply);
        }
        server_.log(framing_, peer_, "reply", std::span(out_).subspan(start));
    }

    // Appends the answer to request_: from the recordings when there are
    // some, a miss logged.
    void answer()
    {
        if (!framing_.replay) {
            answerInto(framing_, request_, out_);
            return;
        }
        if (!answerFromBook(framing_, *framing_.replay, request_, out_)) {
            // Numbered and with the request, so that a miss is never taken
            // for the HSM's own answer.
            const std::string miss = "no recording for this request (miss " + std::to_string(++server_.replayMisses_) +
                "), answered " +
                (framing_.framing == CommandType::Racal ? "with error " + framing_.replayMiss : "as without one") + ":";
            server_.log(framing_, peer_, miss, request_);
            answerMiss(framing_, request_, out_);
        }
    }

    // Answers request_ under a fault that ends the connection or times the
    // reply's bytes; what was gathered before goes first. False once the
    // connection has ended.
    asio::awaitable<bool> respondWithFault()
    {
        if (!out_.empty() && !co_await flush()) {
            co_return false;
        }
        switch (server_.config_.fault) {
        case Fault::Close:
            server_.log(framing_, peer_, "closed without reply");
            co_return false;
        case Fault::Reset: {
            server_.log(framing_, peer_, "reset");
            asio::error_code ignored;
            socket_.set_option(asio::socket_base::linger(true, 0), ignored);
            co_return false;
        }
        case Fault::Split:
            gather();
            co_return co_await flush(out_.size() / 2);
        case Fault::Delay: {
            activity_.store(Activity::Delaying, std::memory_order_relaxed);
            const bool waited = co_await pause(server_.config_.delay);
            activity_.store(Activity::Waiting, std::memory_order_relaxed);
            if (!waited) {
                co_return false;
            }
            gather();
            co_return co_await flush();
        }
        case Fault::None:
        case Fault::Silent:
        case Fault::Short:
        case Fault::Long:
        case Fault::WrongHeader:
            break;
        }
        co_return false;
    }

    // Writes the gathered replies and empties the buffer, keeping its room
    // for the next ones; the bytes from splitAt on go a moment after the
    // rest, so a single read on the other side sees only the first part.
    asio::awaitable<bool> flush(std::size_t splitAt = SIZE_MAX)
    {
        if (out_.empty()) {
            co_return socket_.is_open();
        }
        splitAt = std::min(splitAt, out_.size());
        if (wroteBefore_ && !noDelay_) {
            // A second write means a kept connection. Its replies go at once
            // from now on, rather than wait for the peer to acknowledge the
            // last one, which a peer with requests in flight delays. A
            // connection per exchange writes once and is spared the call.
            asio::error_code ignored;
            socket_.set_option(tcp::no_delay(true), ignored);
            noDelay_ = true;
        }
        wroteBefore_ = true;
        markActivity();
        activity_.store(Activity::Writing, std::memory_order_relaxed);
        asio::error_code error;
        co_await write(out_.data(), splitAt, error);
        if (!error && splitAt < out_.size()) {
            if (co_await pause(kSplitPause)) {
                co_await write(out_.data() + splitAt, out_.size() - splitAt, error);
            } else {
                error = asio::error::operation_aborted;
            }
        }
        out_.clear();
        markActivity();
        activity_.store(Activity::Waiting, std::memory_order_relaxed);
        co_return !error && socket_.is_open();
    }

    asio::awaitable<bool> pause(std::chrono::milliseconds length)
    {
        timer_.expires_after(length);
        asio::error_code error;
        co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, error));
        co_return !error && socket_.is_open();
    }

    void end()
    {
        if (!socket_.is_open()) {
            return;
        }
        asio::error_code ignored;
        timer_.cancel();
        socket_.close(ignored);
        --served_;
        --server_.live_;
        server_.forget(id_);
    }

    Impl& server_;
    tcp::socket socket_;
#ifdef HSMSIM_TLS
    std::optional<asio::ssl::stream<tcp::socket&>> tls_;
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
    std::atomic<std::int64_t> idleSince_{ticksOf(Clock::now())};
    std::atomic<Activity> activity_{Activity::Waiting};
    // The socket's descriptor, kept apart from the socket so that the sweep
    // may ask about it from its own thread; and the bytes unsent when the
    // sweep last asked (the sweep's alone).
    const tcp::socket::native_handle_type native_ = socket_.native_handle();
    std::size_t unsentAtSweep_ = 0;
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
    : config_(std::move(config)), tls_(tlsContextOf(config_.tls))
{
    const int threads = std::max(config_.threads, 1);
    for (int t = 0; t < threads; ++t) {
        loops_.push_back(std::make_unique<Loop>());
        guards_.emplace_back(loops_.back()->context.get_executor());
    }
    // One listening socket per port, without SO_REUSEPORT: no other process
    // can join the port and answer part of the clients.
    for (const ListenerConfig& listener : config_.listeners) {
        const std::uint16_t port = listener.portOf ? ports_.at(*listener.portOf) : listener.port;
        const std::string where = hostPort(listener.address, port);
        auto acceptor = std::make_unique<tcp::acceptor>(loops_.front()->context);
        try {
            const tcp::endpoint endpoint(asio::ip::make_address(listener.address), port);
            acceptor->open(endpoint.protocol());
            acceptor->set_option(tcp::acceptor::reuse_address(true));
            acceptor->bind(endpoint);
            acceptor->listen(asio::socket_base::max_listen_connections);
        } catch (const asio::system_error& error) {
            throw ListenError(error.code(), where);
        }
        ports_.push_back(acceptor->local_endpoint().port());
#ifndef _WIN32
        acceptor->non_blocking(true); // taken by accept(), which waits on its own
#endif
        acceptors_.push_back(std::move(acceptor));
    }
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
        while (live_.load() >= config_.maxConnections + kClosingSlack && acceptor.is_open()) {
            backoff.expires_after(kClosingWait);
            co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, error));
        }
        Accepted accepted = co_await accept(acceptor, error);
        if (error == asio::error::operation_aborted || !acceptor.is_open()) {
            co_return;
        }
        if (error) {
            ++acceptErrors_;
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
    while (!stopping_.load()) {
        sweeper_->expires_after(period);
        asio::error_code error;
        co_await sweeper_->async_wait(asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            co_return;
        }
        const auto stale = Clock::now() - config_.idleTimeout;
        std::vector<std::pair<std::shared_ptr<Session>, Session::Why>> overdue;
        {
            std::lock_guard lock(sessionsMutex_);
            for (auto it = sessions_.begin(); it != sessions_.end();) {
                if (const auto why = it->second->overdue(stale)) {
                    overdue.emplace_back(std::move(it->second), *why);
                    it = sessions_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& [session, why] : overdue) {
            session->close(why);
        }
    }
}

void Server::Impl::admit(tcp::socket socket, std::size_t listener, std::size_t loop)
{
    ++accepted_;
    std::shared_ptr<Session> evicted;
    std::shared_ptr<Session> session;
    bool roomMade = true;
    {
        std::lock_guard lock(sessionsMutex_);
        if (stopping_.load()) {
            // Accepted while stopping: no loop will serve it.
            asio::error_code ignored;
            socket.close(ignored);
            return;
        }
        if (sessions_.size() >= config_.maxConnections) {
            auto oldest = sessions_.end();
            std::optional<Clock::time_point> oldestSince;
            for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
                const auto since = it->second->idleSince();
                if (since && (!oldestSince || *since < *oldestSince)) {
                    oldest = it;
                    oldestSince = since;
                }
            }
            // Every connection in the middle of a reply: the newcomer is
            // the one turned away.
            roomMade = oldest != sessions_.end();
            if (roomMade) {
                evicted = std::move(oldest->second);
                sessions_.erase(oldest);
            }
        }
        if (roomMade) {
            const std::uint64_t id = nextId_++;
            session = std::make_shared<Session>(*this, std::move(socket), config_.listeners[listener].framing, id,
                                                loops_[loop]->sessions);
            sessions_.emplace(id, session);
        }
    }
    if (!roomMade) {
        asio::error_code ignored;
        if (config_.log != nullptr) {
            const auto remote = socket.remote_endpoint(ignored);
            log(config_.listeners[listener].framing, hostPort(remote.address().to_string(), remote.port()),
                "no room, every connection in a reply: closed");
        }
        socket.close(ignored);
        return;
    }
    if (evicted) {
        evicted->close(Session::Why::Evicted);
    }
    asio::co_spawn(session->executor(), session->run(session), asio::detached);
}

void Server::Impl::forget(std::uint64_t id)
{
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(id);
}

void Server::Impl::log(const FramingConfig& framing, const std::string& peer, std::string_view what,
                       std::span<const unsigned char> bytes)
{
    if (config_.log == nullptr) {
        return;
    }
    // What the peer said of itself (a TLS server name, a certificate's
    // subject) is in what: escaped, so that no byte of it acts on the
    // terminal showing the log or starts a line of its own; its request
    // and reply bytes are written in hex.
    std::string line = std::string(vaultcheck::NameOf(framing.framing)) + (tls_ ? "/TLS " : " ") + peer + " " +
        vaultcheck::EscapeForTerminal(what, false);
    if (!bytes.empty()) {
        line += " " + hexOf(bytes);
    }
    config_.log->line(std::move(line));
}

void Server::Impl::stop()
{
    std::call_once(stopped_, [this] {
        stopping_ = true;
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
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard lock(sessionsMutex_);
            for (auto& [id, session] : sessions_) {
                open.push_back(session);
            }
        }
        for (const auto& session : open) {
            session->close(Session::Why::Stopped);
        }
        guards_.clear();
        for (auto& thread : threads_) {
            thread.join();
        }
        std::lock_guard lock(sessionsMutex_);
        sessions_.clear();
    });
}

ServerStats Server::Impl::stats() const
{
    ServerStats out;
    out.accepted = accepted_.load();
    out.requests = requests_.load();
    out.malformed = malformed_.load();
    out.overflowed = overflowed_.load();
    out.evicted = evicted_.load();
    out.idledOut = idledOut_.load();
    out.acceptErrors = acceptErrors_.load();
    out.replayMisses = replayMisses_.load();
    std::lock_guard lock(sessionsMutex_);
    out.open = sessions_.size();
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

ServerStats Server::stats() const
{
    return impl_->stats();
}

void Server::stop()
{
    impl_->stop();
}

} // namespace hsmsim
