// A listener on loopback whose queue of connections not yet accepted is
// full: a new connect gets no answer at all, on loopback as anywhere, so it
// can only end at its limit (or be given up).
#ifndef VAULTCHECK_TESTS_FULL_BACKLOG_H
#define VAULTCHECK_TESTS_FULL_BACKLOG_H

#include <cstdint>
#include <vector>

#include "test_sockets.h"

namespace testsupport {

class FullBacklog {
public:
    FullBacklog();
    ~FullBacklog();
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;

    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_ = 0;
    Socket listener_ = kNoSocket;
    std::vector<Socket> clients_;
};

} // namespace testsupport

#endif
