/*
 * Passes log lines from many threads to one writer thread through a byte-bounded queue. Callers
 * only append under the mutex or count a drop; the writer takes a batch, releases the mutex and
 * writes. Two conditions link them: wake_ tells the writer of work, idle_ tells drain() that a
 * batch is out.
 */
#include "log_sink.h"

#include "field_rules.h"
#include "hsmsim_texts.h"
#include "write_all.h"

namespace hsmsim {

// writer_ is the last member declared, so the mutex, conditions and counters exist before its
// thread runs.
LogSink::LogSink(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity), writer_([this] { write(); })
{
}

// The writer checks stopping_ only with nothing left to write, so the join waits for the whole
// queue.
LogSink::~LogSink()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void LogSink::line(std::string text)
{
    if (text.size() > kMostLineBytes) {
        // The note's length depends on the count it gives: room is made for
        // the longest count a line can have.
        const std::string longest = vaultcheck::FillPlaceholders(vaultcheck::Say(texts::kLineCut), {std::to_string(text.size())});
        // The count of bytes cut never exceeds the full size, so it has no more digits and the
        // final note fits the room kept.
        const std::size_t kept = kMostLineBytes - longest.size();
        const std::string note =
            vaultcheck::FillPlaceholders(vaultcheck::Say(texts::kLineCut), {std::to_string(text.size() - kept)});
        text.resize(kept);
        text += note;
    }
    text += '\n';
    {
        std::lock_guard lock(mutex_);
        if (queuedBytes_ + text.size() > capacity_) {
            ++dropped_;
            return;
        }
        queuedBytes_ += text.size();
        queue_.push_back(std::move(text));
    }
    wake_.notify_one();
}

std::uint64_t LogSink::dropped() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool LogSink::drain(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // A batch being written has already left queue_, so an empty queue alone would not mean the
    // output took it.
    return idle_.wait_for(lock, limit, [this] { return queue_.empty() && !writing_ && droppedReported_ == dropped_; });
}

void LogSink::write()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || droppedReported_ != dropped_; });
        if (queue_.empty() && droppedReported_ == dropped_) {
            if (stopping_) {
                return;
            }
            continue;
        }
        std::string batch;
        // Lines dropped while the output was slow are said once it moves.
        if (droppedReported_ != dropped_) {
            batch = vaultcheck::FillPlaceholders(vaultcheck::Say(texts::kLinesDropped),
                                       {std::to_string(dropped_ - droppedReported_)}) +
                "\n";
            droppedReported_ = dropped_;
        }
        while (!queue_.empty() && batch.size() < 65536) {
            batch += queue_.front();
            queuedBytes_ -= queue_.front().size();
            queue_.pop_front();
        }
        writing_ = true;
        // Unlocked for the write, so line() can go on queueing while the output stalls.
        lock.unlock();
        // A reader that is gone loses the log; serving goes on.
        vaultcheck::WriteAll(fd_, batch);
        lock.lock();
        writing_ = false;
        idle_.notify_all();
    }
}

} // namespace hsmsim
