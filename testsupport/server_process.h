// A server program run as a child process for a test or benchmark: started with
// its arguments, its port read from the line it prints, its output drained
// so it never blocks on it, and killed at the end.
#ifndef VAULTCHECK_TESTSUPPORT_SERVER_PROCESS_H
#define VAULTCHECK_TESTSUPPORT_SERVER_PROCESS_H

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testsupport {

class ServerProcess {
public:
    ServerProcess(const std::string& program, const std::vector<std::string>& args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Peak resident memory so far, KiB (VmHWM).
    long peakKiB() const;
    bool alive() const;

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::uint16_t port_ = 0;
    std::thread drain_;
};

} // namespace testsupport

#endif
