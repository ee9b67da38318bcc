/*
 * Opens the listeners in one pass that can step back. The callbacks do the socket work, and ports
 * holds an entry for each listener already up, so its size equals i at the top of the loop. A
 * clash on a shared free port rewinds to the listener that chose it.
 */
#include "listener_ports.h"

#include <asio/error.hpp>

namespace hsmsim {

namespace {

// Another socket holds the port on this address: in use, or (Windows, and
// Wine's sockets) held for its exclusive use.
bool takenHere(const std::error_code& code)
{
    return code == asio::error::address_in_use || code == asio::error::access_denied;
}

} // namespace

std::variant<std::vector<std::uint16_t>, ListenFailure>
ListenAll(const std::vector<ListenerConfig>& listeners, const ListenOn& listen, const LetGoFrom& letGoFrom)
{
    std::vector<std::uint16_t> ports;
    int choices = 1;
    for (std::size_t i = 0; i < listeners.size();) {
        const ListenerConfig& listener = listeners[i];
        // portOf must name an earlier listener: at() throws for one that has no entry in ports
        // yet.
        const std::uint16_t port = listener.portOf ? ports.at(*listener.portOf) : listener.port;
        const auto got = listen(i, port);
        if (const auto* code = std::get_if<std::error_code>(&got)) {
            const bool sharesAFreePort = listener.portOf && listeners[*listener.portOf].port == 0;
            if (sharesAFreePort && takenHere(*code) && choices < kSharedPortTries) {
                ++choices;
                const std::size_t first = *listener.portOf;
                letGoFrom(first);
                // With listener 2 on port 0 and 3 sharing it, a clash at 3 keeps two ports and
                // resumes at i = 2.
                ports.resize(first);
                i = first;
                continue;
            }
            return ListenFailure{i, port, *code};
        }
        ports.push_back(std::get<std::uint16_t>(got));
        ++i;
    }
    return ports;
}

} // namespace hsmsim
