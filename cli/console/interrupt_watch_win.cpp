#include "console/interrupt_watch.h"

#include "console/console.h"
#include "write_all.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <windows.h>

namespace vaultcheck::cli {

namespace {

std::atomic<InterruptWatch::Watcher*> current{nullptr};

} // namespace

// Windows runs a console control handler on a thread of its own, so the
// stop is asked for from there. Ctrl+C stands for SIGINT; Ctrl+Break and
// the console closing for SIGTERM.
class InterruptWatch::Watcher {
public:
    explicit Watcher(LoadStop& stop) : stop_(stop)
    {
        current = this;
        ::SetConsoleCtrlHandler(&Watcher::handle, TRUE);
    }

    ~Watcher()
    {
        ::SetConsoleCtrlHandler(&Watcher::handle, FALSE);
        current = nullptr;
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    int exitStatus() const { return ExitStatusOfSignal(first_.load()); }

private:
    static BOOL WINAPI handle(DWORD event)
    {
        Watcher* self = current.load();
        if (self == nullptr) {
            return FALSE;
        }
        const int number = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
        int none = 0;
        if (!self->first_.compare_exchange_strong(none, number)) {
            // Asked twice: the report is not waited for.
            std::_Exit(128 + number);
        }
        WriteAll(console::kError, kStopping);
        self->stop_.request();
        return TRUE;
    }

    LoadStop& stop_;
    std::atomic<int> first_{0};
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
