// An hsmsim log that writes to a pipe, for tests that read back the lines
// an operator would see. POSIX only; tests that include this link
// hsmsim_core.
#ifndef VAULTCHECK_TESTSUPPORT_CAPTURED_LOG_H
#define VAULTCHECK_TESTSUPPORT_CAPTURED_LOG_H

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "log_sink.h"

namespace testsupport {

// Everything a LogSink wrote to a pipe, read back once it has drained.
class CapturedLog {
public:
    CapturedLog()
    {
        EXPECT_EQ(::pipe(fds_), 0);
        sink_ = std::make_unique<hsmsim::LogSink>(fds_[1]);
    }
    ~CapturedLog()
    {
        sink_.reset();
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    hsmsim::LogSink* sink() { return sink_.get(); }
    std::string text()
    {
        EXPECT_TRUE(sink_->drain(std::chrono::milliseconds(2000)));
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        std::string out;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

private:
    int fds_[2] = {-1, -1};
    std::unique_ptr<hsmsim::LogSink> sink_;
};

} // namespace testsupport

#endif
