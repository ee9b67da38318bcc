// Load mode's and run's answer to being interrupted: while a watch lives, the first
// SIGINT or SIGTERM (Ctrl+C or Ctrl+Break, or the console closing, on
// Windows) stops the run, which then reports what it did; a second ends
// the program at once.
#ifndef VAULTCHECK_CLI_INTERRUPT_WATCH_H
#define VAULTCHECK_CLI_INTERRUPT_WATCH_H

#include <memory>

#include "load_stop.h"

namespace vaultcheck::cli {

// On standard error when the first signal comes.
inline constexpr const char* kStopping =
    "\nvaultcheck-cli: interrupted: no more requests go out, replies in flight get the reply limit"
    " (interrupt again to end at once)\n";

// 128 plus the signal's number, as shells report a program a signal ended;
// 0 for none.
constexpr int ExitStatusOfSignal(int number)
{
    return number == 0 ? 0 : 128 + number;
}

class InterruptWatch {
public:
    // Made before the run's threads start, so that none of them takes the
    // signals: only the watch does.
    explicit InterruptWatch(LoadStop& stop);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The exit status the signal that stopped the run calls for (128 plus
    // its number: 130 for SIGINT, 143 for SIGTERM), or 0 when none came.
    int exitStatus() const;

    class Watcher;

private:
    std::unique_ptr<Watcher> watcher_;
};

} // namespace vaultcheck::cli

#endif
