#include "session.h"

#ifdef __linux__
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <span>
#include <utility>

#include "net/endpoint.h"
#include "replay.h"

namespace hsmsim {

namespace {

using asio::ip::tcp;

// Replies gathered for one write: past this many bytes they go at once, so
// a flood of requests in one read holds no more than this (and one reply)
// while the peer is slow to take them.
constexpr std::size_t kGatherMost = 16 * 1024;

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

Session::Session(SessionHost& host, tcp::socket socket, FramingConfig framing, std::uint64_t id,
                 std::atomic<std::size_t>& served)
    : host_(host), fault_(host.fault()), socket_(std::move(socket)), timer_(socket_.get_executor()),
      framing_(std::move(framing)), assembler_(framing_), id_(id), served_(served),
      idleSince_(ticksOf(Clock::now())), native_(socket_.native_handle())
{
    ++host_.counters().live;
    ++served_;
#ifdef HSMSIM_TLS
    if (host_.tls() != nullptr) {
        tls_.emplace(socket_, *host_.tls());
        // The handshake's flights must not wait on delayed acknowledgements.
        asio::error_code ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        noDelay_ = true;
    }
#endif
    // Only a log line needs the peer's name; asking for it costs a call.
    if (host_.logging()) {
        asio::error_code ignored;
        const auto remote = socket_.remote_endpoint(ignored);
        peer_ = cryptolink::net::HostPortText(remote.address().to_string(), remote.port());
    }
}

asio::awaitable<void> Session::run(std::shared_ptr<Session> /*keptAlive*/)
{
    Chunk chunk{};
    ServerCounters& counters = host_.counters();
#ifdef HSMSIM_TLS
    if (tls_ && !co_await handshake()) {
        co_return end();
    }
#endif
    for (;;) {
        // Every whole request held is answered before the next read. The
        // replies that need no timing of their own are gathered and go in
        // one write, however many requests one read brought.
        for (;;) {
            const auto status = assembler_.next(request_);
            if (status == RequestAssembler::Status::NeedMore) {
                break;
            }
            if (status == RequestAssembler::Status::Malformed) {
                ++counters.malformed;
                host_.log(framing_, peer_, "malformed, closed after");
                // The requests before the garbage are still answered.
                co_await flush();
                co_return end();
            }
            ++counters.requests;
            host_.log(framing_, peer_, "request", request_);
            if (fault_.answersAtOnce) {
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
            ++counters.overflowed;
            host_.log(framing_, peer_, "unread input over the limit, closed");
            co_return end();
        }
        if (assembler_.pending() == size && !NeverAnswers(fault_)) {
            // First bytes of a new frame: the clock starts again, and the
            // frame must be whole within the idle limit from here. A
            // connection never answered ages on.
            markActivity();
        }
    }
}

void Session::close(CloseReason why)
{
    asio::post(socket_.get_executor(), [self = shared_from_this(), why] {
        if (!self->socket_.is_open()) {
            return;
        }
        ServerCounters& counters = self->host_.counters();
        switch (why) {
        case CloseReason::Evicted:
            ++counters.evicted;
            self->host_.log(self->framing_, self->peer_, "evicted to make room, closed");
            break;
        case CloseReason::IdledOut:
            ++counters.idledOut;
            self->host_.log(self->framing_, self->peer_, "idle, closed");
            break;
        case CloseReason::RepliesNotRead:
            ++counters.idledOut;
            self->host_.log(self->framing_, self->peer_, "replies not read, closed");
            break;
        case CloseReason::Stopped:
            break;
        }
        self->end();
    });
}

std::optional<Clock::time_point> Session::idleSince() const
{
    if (activity_.load(std::memory_order_relaxed) != Activity::Waiting) {
        return std::nullopt;
    }
    return quietSince();
}

std::optional<CloseReason> Session::overdue(Clock::time_point stale)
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
    return now == Activity::Writing ? CloseReason::RepliesNotRead : CloseReason::IdledOut;
}

#ifdef HSMSIM_TLS
// The idle sweep bounds a handshake that stalls, as it bounds a request.
asio::awaitable<bool> Session::handshake()
{
    asio::error_code error;
    co_await tls_->async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        host_.log(framing_, peer_, "TLS handshake failed: " + error.message());
        co_return false;
    }
    SSL* ssl = tls_->native_handle();
    std::string what = std::string("TLS ") + SSL_get_version(ssl);
    if (const std::string subject = PeerSubjectOf(ssl); !subject.empty()) {
        what += ", client " + subject;
    }
    // The host name the client asked for (SNI), when it sent one.
    if (const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name); name != nullptr) {
        what += ", server name " + std::string(name);
    }
    host_.log(framing_, peer_, what);
    co_return true;
}
#endif

asio::awaitable<std::size_t> Session::readSome(Chunk& chunk, asio::error_code& error)
{
#ifdef HSMSIM_TLS
    if (tls_) {
        co_return co_await tls_->async_read_some(asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, error));
    }
#endif
    if (firstRead_) {
        // A client sends its request as soon as it has connected, so it is
        // usually there already: the first read is tried at once, and the
        // reply goes out without a turn of the event loop first.
        firstRead_ = false;
        socket_.non_blocking(true, error);
        if (!error) {
            const std::size_t size = socket_.read_some(asio::buffer(chunk), error);
            if (error != asio::error::would_block && error != asio::error::try_again) {
                co_return size;
            }
        }
    }
    co_return co_await socket_.async_read_some(asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, error));
}

asio::awaitable<void> Session::write(const unsigned char* data, std::size_t size, asio::error_code& error)
{
#ifdef HSMSIM_TLS
    if (tls_) {
        co_return co_await writeAll(*tls_, data, size, error);
    }
#endif
    co_await writeAll(socket_, data, size, error);
}

// Each piece the peer takes counts as activity, so only a peer that takes
// nothing for the idle limit is closed, however long the replies.
template <typename Stream>
asio::awaitable<void> Session::writeAll(Stream& stream, const unsigned char* data, std::size_t size,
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

void Session::markActivity()
{
    idleSince_.store(ticksOf(Clock::now()), std::memory_order_relaxed);
}

// A peer that reads, but slowly, frees room a little at a time: a write may
// wait far longer than the idle limit to finish while the peer takes its
// bytes all along. Replies leaving the connection's queue between two
// sweeps are activity too.
void Session::noteRepliesTaken()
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

Clock::time_point Session::quietSince() const
{
    return Clock::time_point(Clock::duration(idleSince_.load(std::memory_order_relaxed)));
}

// Appends the reply to request_, as the fault shapes it, to the replies
// waiting for the next write; a dropped one is never made.
void Session::gather()
{
    if (fault_.shape == ReplyShape::Dropped) {
        return;
    }
    const std::size_t start = out_.size();
    answer();
    ShapeReply(fault_, framing_, out_, start);
    host_.log(framing_, peer_, "reply", std::span(out_).subspan(start));
}

// Appends the answer to request_: from the recordings when there are some,
// a miss logged.
void Session::answer()
{
    if (!framing_.replay) {
        answerInto(framing_, request_, out_);
        return;
    }
    if (!answerFromBook(framing_, *framing_.replay, request_, out_)) {
        // Numbered and with the request, so that a miss is never taken for
        // the HSM's own answer.
        const std::string miss = "no recording for this request (miss " +
            std::to_string(++host_.counters().replayMisses) + "), answered " +
            (framing_.framing == CommandType::Racal ? "with error " + framing_.replayMiss : "as without one") + ":";
        host_.log(framing_, peer_, miss, request_);
        answerMiss(framing_, request_, out_);
    }
}

// Answers request_ under a fault that ends the connection or times the
// reply's bytes; what was gathered before goes first. False once the
// connection has ended.
asio::awaitable<bool> Session::respondWithFault()
{
    if (!out_.empty() && !co_await flush()) {
        co_return false;
    }
    switch (fault_.timing) {
    case ReplyTiming::CloseFirst:
        host_.log(framing_, peer_, "closed without reply");
        co_return false;
    case ReplyTiming::ResetFirst: {
        host_.log(framing_, peer_, "reset");
        asio::error_code ignored;
        socket_.set_option(asio::socket_base::linger(true, 0), ignored);
        co_return false;
    }
    case ReplyTiming::InTwoPieces:
        gather();
        co_return co_await flush(out_.size() / 2);
    case ReplyTiming::AfterDelay: {
        activity_.store(Activity::Delaying, std::memory_order_relaxed);
        const bool waited = co_await pause(host_.config().delay);
        activity_.store(Activity::Waiting, std::memory_order_relaxed);
        if (!waited) {
            co_return false;
        }
        gather();
        co_return co_await flush();
    }
    case ReplyTiming::Gathered:
        break;
    }
    co_return false;
}

// Writes the gathered replies and empties the buffer, keeping its room for
// the next ones; the bytes from splitAt on go a moment after the rest, so
// a single read on the other side sees only the first part.
asio::awaitable<bool> Session::flush(std::size_t splitAt)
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

asio::awaitable<bool> Session::pause(std::chrono::milliseconds length)
{
    timer_.expires_after(length);
    asio::error_code error;
    co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, error));
    co_return !error && socket_.is_open();
}

void Session::end()
{
    if (!socket_.is_open()) {
        return;
    }
    asio::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
    --served_;
    --host_.counters().live;
    host_.registry().forget(id_);
}

} // namespace hsmsim
