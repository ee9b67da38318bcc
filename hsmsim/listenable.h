// Which of a name's addresses this host can listen on. A name such as
// localhost often carries ::1 on hosts where IPv6 is switched off; the
// name's other addresses still serve, so such an address is left out
// rather than failing the whole start.
#ifndef HSMSIM_LISTENABLE_H
#define HSMSIM_LISTENABLE_H

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace hsmsim {

struct Unlistenable {
    std::string address;
    std::string reason; // the system's words
};

struct Listenable {
    std::vector<std::string> usable;
    std::vector<Unlistenable> skipped;
};

// Whether text is an IPv4 or IPv6 address, in any spelling, rather than a
// name.
bool IsAddress(const std::string& text);

// What the system said, in the process's language where there are words
// of our own for it.
std::string ReasonOf(const std::error_code& error);

// Binds a socket to port 0 of address and closes it at once: what the
// system said.
std::error_code ProbeBind(const std::string& address);

using BindProbe = std::function<std::error_code(const std::string& address)>;

// Probes each address in order. An address whose family the host lacks,
// or that no interface of the host has, is skipped; any other failure is
// left for the listener itself to report with its port.
Listenable SortListenable(const std::vector<std::string>& addresses, const BindProbe& probe = ProbeBind);

} // namespace hsmsim

#endif
