// A plain blocking TCP client on 127.0.0.1, so tests can send what
// cryptolink never would and watch what the server does with it.
#ifndef VAULTCHECK_TESTSUPPORT_RAW_CLIENT_H
#define VAULTCHECK_TESTSUPPORT_RAW_CLIENT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

class RawClient {
public:
    using Bytes = std::vector<unsigned char>;

    explicit RawClient(std::uint16_t port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    // True when every byte was taken.
    bool send(const Bytes& bytes);
    // Reads exactly size bytes, or what came before the end or the timeout.
    Bytes read(std::size_t size, int timeoutMs = 2000);
    // True once the server has closed its end (within the timeout).
    bool closedByPeer(int timeoutMs = 2000);
    // Closes with a reset instead of an orderly end.
    void reset();

private:
    int fd_ = -1;
    bool connected_ = false;
};

} // namespace testsupport

#endif
