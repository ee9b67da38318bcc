// The port each listener listens on. The addresses of one name share the
// port the first of them got, even a free one the system chose; but a port
// free on one address may be taken on another, so the choice is tried
// again rather than the start failed.
#ifndef HSMSIM_LISTENER_PORTS_H
#define HSMSIM_LISTENER_PORTS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>
#include <variant>
#include <vector>

#include "server.h"

namespace hsmsim {

// Free ports chosen for a name's addresses before its start fails.
inline constexpr int kSharedPortTries = 16;

// Listens for listener i on port (0: any free one): the port it got, or
// why it could not.
using ListenOn = std::function<std::variant<std::uint16_t, std::error_code>(std::size_t i, std::uint16_t port)>;
// Lets go of the sockets of the listeners from first on.
using LetGoFrom = std::function<void(std::size_t first)>;

struct ListenFailure {
    std::size_t listener;
    std::uint16_t port;
    std::error_code code;
};

// Listens for every listener in order, each on its own port or on the one
// the listener it names (portOf) got. When that was a free port and it is
// taken on this listener's address, the listeners from the one that chose
// it on are let go and listen again, on another free port, up to
// kSharedPortTries choices. The ports got, or the failure that stands.
std::variant<std::vector<std::uint16_t>, ListenFailure>
ListenAll(const std::vector<ListenerConfig>& listeners, const ListenOn& listen, const LetGoFrom& letGoFrom);

} // namespace hsmsim

#endif
