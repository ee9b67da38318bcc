// One connection to an HSM kept open for request after request, with
// replies read by their framing: RACAL and CPCC by their 2-byte length
// prefix, waiting for all of it; TRX48 by one read, as the dialog reads;
// each judged by the one reply rule.
// Up to 16 requests may be in flight; replies are taken in the order they
// come, and the load run pairs them with requests (by order, or by the
// echoed header with --header-seq). Over TLS when the inputs say so, one
// handshake per connection.
#ifndef VAULTCHECK_KEPT_CONNECTION_H
#define VAULTCHECK_KEPT_CONNECTION_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deadline.h"
#include "exchange.h"
#include "framing.h"
#include "transport.h"

namespace vaultcheck {

class KeptConnection {
public:
    // The inputs' limits bound each connect and send, and each reply;
    // they are the caller's and must outlive the connection (a load run
    // holds thousands of connections to one target).
    explicit KeptConnection(const ExchangeInputs& inputs);
    ~KeptConnection();
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    // Opens the connection if it is not; ConnectFailed, NoLocalSocket, or
    // Reply when it is open.
    Outcome open();
    bool isOpen() const { return transport_->isOpen(); }
    // Sends count copies of one framed request in one write, as a
    // pipelining client sends the requests it has room for; false (and the
    // connection closed) if they did not all go out.
    bool send(const RequestFrame& frame, std::size_t count = 1);
    // Sends requests already framed back to back, in one write; false (and
    // the connection closed) if they did not all go out.
    bool sendFramed(const unsigned char* bytes, std::size_t size);
    // Whether a whole reply is held already, read ahead with the one
    // before, so that receive() takes it without reading.
    bool holdsReply() const;
    // Reads one reply: its outcome, and for a RACAL reply the two
    // characters of its error code. A failure closes the connection; a
    // TLS refusal that comes at the read is a connect failure.
    Outcome receive(std::string& errorCode);
    // The same, waiting until deadline rather than the reply limit.
    // With replyText, a complete reply's text as the single exchange
    // prints it goes there too.
    Outcome receive(std::string& errorCode, const Deadline& deadline, std::string* replyText = nullptr);
    // For an event loop: an open that does not wait, where the transport
    // can make one, address by address of the target's. startOpen gives
    // Reply (open), a failure (ConnectFailed, NoLocalSocket), or none
    // while the open goes on; finishOpen moves it on each time the socket
    // is ready for what openWaitsToWrite says (the connect, then over TLS
    // each step of the handshake), again none while it goes on; and
    // abandonOpen ends it when the connect limit passed.
    bool opensWithoutWaiting() const { return transport_->opensWithoutWaiting(); }
    std::size_t addresses() const;
    std::optional<Outcome> startOpen(std::size_t address);
    std::optional<Outcome> finishOpen();
    bool openWaitsToWrite() const { return transport_->openWaitsToWrite(); }
    Outcome abandonOpen();
    // The last open that did not wait failed at its TLS handshake, not at
    // its connect: the next of the target's addresses is not tried then.
    bool handshakeFailed() const { return handshakeFailed_; }
    // The socket, to wait on.
    cryptolink::net::Native native() const { return transport_->native(); }
    // The next reply from what is held and, when mayRead, one read of
    // what the socket has now into scratch (more where the TLS session
    // holds more): its outcome as receive() gives it, or none until the
    // socket is ready again (writable: for writing). A read that ended the
    // connection ends the reply as receive() does.
    std::optional<Outcome> receiveNow(std::string& errorCode, std::string* replyText, unsigned char* scratch,
                                      std::size_t scratchSize, bool mayRead, bool& writable);
    // The reply limit passed on the reply being read: it is judged by
    // what came, as receive() judges it then.
    Outcome endAtLimit();
    // What sendNow of the transport gives: bytes taken now, 0 for none
    // yet, -1 when the connection failed (and is closed).
    long sendNow(const unsigned char* bytes, std::size_t size);
    // RACAL: the header of the reply the last receive() took as a Reply.
    const std::string& replyHeader() const { return replyHeader_; }
    // Why the last open, send or receive failed, by its stable name
    // (failure_cause.h); empty when it did not fail or no cause was given.
    std::string_view failureCause() const { return cause_; }
    void close();
    // Asks memory for what a read and a write touch (the transport, the
    // reply held), ahead of them; changes nothing.
    void fetchAhead() const
    {
        __builtin_prefetch(transport_.get());
        __builtin_prefetch(reader_.data());
    }

private:
    // One read into reader_ after what it holds: bytes read, 0 when closed
    // (closed set), or -1 on failure or when the deadline passed.
    long readSome(const Deadline& deadline, bool& closed);
    // The first size bytes held.
    std::string_view heldBytes(std::size_t size) const;
    // Ends the connection where no whole reply could be had: the first
    // size bytes held, if any, judged as the single exchange judges what
    // came, and the stream followed no further.
    Outcome endWithPart(std::size_t size);
    // A whole frame of size bytes held: its verdict, and what receive()
    // gives with it.
    Outcome judgeFrame(std::size_t frame, std::string& errorCode, std::string* replyText);
    // How an open that did not wait ended, with its cause.
    Outcome endOpen(const Opened& opened);

    const ExchangeInputs& inputs_;
    CommandType type_;
    framing::RacalLayout layout_;
    std::unique_ptr<Transport> transport_;
    bool tlsRefused_ = false;
    bool handshakeFailed_ = false;
    // The reply being read, and what came after it. Its room grows with
    // what the reads bring, from a small start.
    framing::FrameReader reader_;
    std::size_t readSize_;
    // Copies of the request last sent in a batch, back to back, kept for
    // the next batch of the same request.
    std::vector<unsigned char> copies_;
    std::size_t copyCount_ = 0;
    std::size_t copySize_ = 0;
    std::string replyHeader_;
    std::string_view cause_;
};

} // namespace vaultcheck

#endif
