// hsmsim's log: lines queued by the serving threads and written by a thread
// of its own, so a stalled terminal or a pipe nobody reads can slow only the
// log, never the serving, and never the shutdown.
#ifndef HSMSIM_LOG_SINK_H
#define HSMSIM_LOG_SINK_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace hsmsim {

class LogSink {
public:
    // Lines waiting for a stalled output hold at most this many bytes
    // together; a line is at most kMostLineBytes, the rest of it cut.
    static constexpr std::size_t kMostQueuedBytes = 1024 * 1024;
    static constexpr std::size_t kMostLineBytes = 16 * 1024;

    // Writes to the descriptor fd; lines of at most capacity bytes together
    // wait, and lines beyond that are dropped and counted.
    explicit LogSink(int fd, std::size_t capacity = kMostQueuedBytes);
    ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    // Never blocks on the output. A line longer than kMostLineBytes is cut
    // to it, ending in a note of the bytes cut.
    void line(std::string text);
    std::uint64_t dropped() const;

    // Writes what is queued (and a note of the lines dropped) within limit.
    // False when the output did not take it in time: the writer is then
    // stuck in a write and the process must end without joining it.
    bool drain(std::chrono::milliseconds limit);

private:
    void write();

    int fd_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    std::uint64_t dropped_ = 0;
    std::uint64_t droppedReported_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace hsmsim

#endif
