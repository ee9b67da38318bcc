// A one-thread TLS server on 127.0.0.1 for tests that need the far end of
// a TLS connection to misbehave in a way the stand-in HSM never does: a
// reply sent a byte at a time, a reply cut into records that all come at
// once, a record that does not authenticate, or a close right after the
// handshake. Its own writes never raise SIGPIPE, so a client that goes away
// costs nothing.
#ifndef TESTSUPPORT_TLS_TEST_PEER_H
#define TESTSUPPORT_TLS_TEST_PEER_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace testsupport {

struct TlsPeerScript {
    enum class Action {
        // After the first piece of the request, the reply as one record,
        // its bytes one every pace.
        Trickle,
        // TLS's own close right after the handshake, then the socket's.
        CloseAfterHandshake,
        // The reply as records of recordBytes each, every record in one
        // write: a client that reads ahead holds the rest after the first
        // record.
        RecordsAtOnce,
        // The first recordBytes of the reply in a record, then a record
        // that does not authenticate.
        ForgedRecordWithin,
    };
    Action action = Action::Trickle;
    std::vector<unsigned char> reply;
    std::chrono::milliseconds pace{100};
    std::size_t recordBytes = 2;
};

class TlsTestPeer {
public:
    // Serves the certificate chain in certFile with the key in keyFile.
    TlsTestPeer(const std::string& certFile, const std::string& keyFile, TlsPeerScript script);
    ~TlsTestPeer();
    TlsTestPeer(const TlsTestPeer&) = delete;
    TlsTestPeer& operator=(const TlsTestPeer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    struct FreeContext {
        void operator()(ssl_ctx_st* context) const;
    };

    void serve();
    void handle(int fd);

    TlsPeerScript script_;
    std::unique_ptr<ssl_ctx_st, FreeContext> context_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    // Looked at between the peer's steps, each at most a pace apart.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport

#endif
