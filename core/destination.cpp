#include "destination.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "net/socket.h"

namespace vaultcheck {

namespace {

namespace net = cryptolink::net;

// What a look-up on its own thread leaves for the one waiting for it; held
// by both, so a look-up that outlives the wait has somewhere to write.
struct LookUp {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<net::Resolved> resolved;
};

net::Resolved resolveWithin(const std::string& host, std::uint16_t port, std::chrono::milliseconds limit,
                            const Resolver& resolver)
{
    if (limit.count() <= 0) {
        return resolver(host, port);
    }
    auto lookUp = std::make_shared<LookUp>();
    try {
        std::thread([lookUp, host, port, resolver] {
            net::Resolved resolved = resolver(host, port);
            const std::lock_guard lock(lookUp->mutex);
            lookUp->resolved = std::move(resolved);
            lookUp->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the look-up waits as the resolver does.
        return resolver(host, port);
    }
    std::unique_lock lock(lookUp->mutex);
    if (!lookUp->done.wait_for(lock, limit, [&] { return lookUp->resolved.has_value(); })) {
        net::Resolved none;
        none.failure = {net::Cause::TimedOut, {}, true};
        return none;
    }
    return std::move(*lookUp->resolved);
}

} // namespace

std::shared_ptr<const Destination> ResolveDestination(const std::string& host, std::uint16_t port,
                                                      std::chrono::milliseconds limit, const Resolver& resolver)
{
    auto destination = std::make_shared<Destination>();
    destination->host = host;
    destination->port = port;
    net::Resolved resolved = resolveWithin(host, port, limit, resolver);
    destination->endpoints = std::move(resolved.endpoints);
    destination->unresolved = std::move(resolved.failure);
    return destination;
}

} // namespace vaultcheck
