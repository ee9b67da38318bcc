#include "console/interrupt_watch.h"

#include "console/console.h"
#include "write_all.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace vaultcheck::cli {

// The signals are blocked in every thread and taken by one thread of the
// watch's own with sigtimedwait, so no handler runs inside a worker's
// connect or read, and the stop is asked for from an ordinary thread.
class InterruptWatch::Watcher {
public:
    explicit Watcher(LoadStop& stop) : stop_(stop)
    {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, &before_);
        thread_ = std::thread([this] { watch(); });
    }

    ~Watcher()
    {
        done_ = true;
        thread_.join();
        // A signal that came after the watch ended acts as it would have
        // without the watch.
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    int exitStatus() const { return ExitStatusOfSignal(first_.load()); }

private:
    void watch()
    {
        const timespec poll{0, 100'000'000};
        while (!done_) {
            const int number = sigtimedwait(&signals_, nullptr, &poll);
            if (number <= 0) {
                continue;
            }
            int none = 0;
            if (first_.compare_exchange_strong(none, number)) {
                WriteAll(console::kError, kStopping);
                stop_.request();
            } else {
                // Asked twice: the report is not waited for.
                _exit(128 + number);
            }
        }
    }

    LoadStop& stop_;
    sigset_t signals_{};
    sigset_t before_{};
    std::atomic<bool> done_{false};
    std::atomic<int> first_{0};
    std::thread thread_;
};

InterruptWatch::InterruptWatch(LoadStop& stop) : watcher_(std::make_unique<Watcher>(stop))
{
}

InterruptWatch::~InterruptWatch() = default;

int InterruptWatch::exitStatus() const
{
    return watcher_->exitStatus();
}

} // namespace vaultcheck::cli
