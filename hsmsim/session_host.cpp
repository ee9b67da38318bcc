#include "session_host.h"

#include <utility>

#include "byte_escape.h"
#include "hex_text.h"
#include "log_sink.h"

namespace hsmsim {

void SessionHost::log(const FramingConfig& framing, const std::string& peer, std::string_view what,
                      std::span<const unsigned char> bytes)
{
    if (config_.log == nullptr) {
        return;
    }
    // What the peer said of itself (a TLS server name, a certificate's
    // subject) is in what: escaped, so that no byte of it acts on the
    // terminal showing the log or starts a line of its own; its request
    // and reply bytes are written in hex.
    std::string line = std::string(vaultcheck::NameOf(framing.framing)) + (tls_ != nullptr ? "/TLS " : " ") + peer +
        " " + vaultcheck::EscapeBytes(what);
    if (!bytes.empty()) {
        line += " " + vaultcheck::HexText(bytes.data(), bytes.size());
    }
    config_.log->line(std::move(line));
}

} // namespace hsmsim
