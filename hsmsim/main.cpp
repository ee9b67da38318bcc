// hsmsim: a stand-in payment HSM on loopback for trying vaultcheck out and
// for its tests. One process serves all three framings on their own ports.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_setup.h"
#include "field_rules.h"
#include "hsmsim_texts.h"
#include "language.h"
#include "listenable.h"
#include "log_sink.h"
#include "net/endpoint.h"
#include "replay.h"
#include "options.h"
#include "process_control.h"
#include "server.h"

namespace {

using vaultcheck::CommandType;


// Written whole once every listener is up, so a script that sees the file
// sees every port.
bool writePortFile(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string partial = path + ".partial";
    {
        // Binary: lines end in a line feed on every system.
        std::ofstream out(partial, std::ios::trunc | std::ios::binary);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        if (!out.flush()) {
            return false;
        }
    }
    // Replaces an old file on Windows too, where std::rename would not.
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

// A listener for each framing whose port is not off, on each address
// --bind names, the addresses of a framing sharing its port; the one of
// the recordings' framing answers from them.
std::vector<hsmsim::ListenerConfig> listenersOf(const hsmsim::Options& options,
                                                const std::vector<std::string>& addresses,
                                                const std::shared_ptr<const hsmsim::ReplayBook>& replay,
                                                const std::shared_ptr<const hsmsim::HostCommandAnswerer>& commands)
{
    std::vector<hsmsim::ListenerConfig> listeners;
    const std::pair<CommandType, int> wanted[] = {{CommandType::Trx48, options.trx48Port},
                                                  {CommandType::Racal, options.racalPort},
                                                  {CommandType::Cpcc, options.cpccPort}};
    for (const auto& [framing, port] : wanted) {
        if (port < 0) {
            continue;
        }
        hsmsim::FramingConfig config{framing, options.header, options.trailer, options.errorCode};
        if (framing == CommandType::Racal) {
            config.commands = commands;
        }
        if (replay && replay->framing() == framing) {
            config.replay = replay;
            config.replayMiss = options.replayMiss;
        }
        const std::size_t first = listeners.size();
        for (const std::string& address : addresses) {
            listeners.push_back({config, address, static_cast<std::uint16_t>(port),
                                 listeners.size() == first ? std::nullopt : std::optional<std::size_t>(first)});
        }
    }
    return listeners;
}

// The connections asked for, lowered (and the log told) when the
// descriptor limit does not allow them.
std::size_t connectionLimit(std::size_t wanted, const hsmsim::ServerConfig& config, hsmsim::LogSink& log)
{
    const std::size_t descriptors = hsmsim::RaiseDescriptorLimit();
    const std::size_t reserve = hsmsim::DescriptorsBesideConnections(config);
    const std::size_t allowed = descriptors > reserve ? descriptors - reserve : 1;
    if (descriptors > 0 && wanted > allowed) {
        log.line(vaultcheck::FillPlaceholders(
            vaultcheck::Say(hsmsim::texts::kConnectionsLowered),
            {std::to_string(wanted), std::to_string(allowed), std::to_string(descriptors)}));
        return allowed;
    }
    return wanted;
}

std::optional<hsmsim::TlsServerConfig> tlsOf(const hsmsim::Options& options)
{
    if (options.tlsCert.empty()) {
        return std::nullopt;
    }
    return hsmsim::TlsServerConfig{.certFile = options.tlsCert,
                                   .keyFile = options.tlsKey,
                                   .clientCaFile = options.tlsClientCa,
                                   .upTo12 = options.tlsMax == vaultcheck::TlsVersion::V1_2,
                                   .keyPassFile = options.tlsKeyPassFile};
}

// The line each listener announces itself with once up, and the port
// file's line for it.
struct Announcement {
    std::vector<std::string> shown;
    std::vector<std::string> portLines;
};

Announcement announce(const hsmsim::Options& options, const hsmsim::ServerConfig& config,
                      const std::vector<std::uint16_t>& ports)
{
    Announcement out;
    for (std::size_t i = 0; i < config.listeners.size(); ++i) {
        const auto& listener = config.listeners[i];
        const std::string name(vaultcheck::NameOf(listener.framing.framing));
        const std::string where = cryptolink::net::HostPortText(listener.address, ports[i]);
        out.portLines.push_back(name + " " + where);
        using vaultcheck::Say;
        namespace texts = hsmsim::texts;
        std::string shown = vaultcheck::SayFilled(texts::kListening, {name, where});
        if (listener.framing.framing == CommandType::Racal) {
            shown += vaultcheck::SayFilled(texts::kRacalFraming,
                                      {std::to_string(options.header), std::to_string(options.trailer)});
        }
        if (config.tls) {
            shown += Say(options.tlsClientCa.empty() ? texts::kOverTls : texts::kOverMutualTls);
        }
        out.shown.push_back(std::move(shown));
    }
    return out;
}

// The recordings of --replay, the header and trailer lengths they were made
// with taken for the listener; none without --replay, or (the reason on
// standard error) when the file cannot be used.
bool loadReplay([[maybe_unused]] hsmsim::Options& options,
                [[maybe_unused]] std::shared_ptr<const hsmsim::ReplayBook>& book)
{
    if (options.replayFile.empty()) {
        return true;
    }
#ifdef HSMSIM_REPLAY
    auto loaded = hsmsim::ReplayBook::Load(options.replayFile);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
        std::cerr << vaultcheck::SayFilled(hsmsim::texts::kReplayUnreadable, {*error}) << "\n";
        return false;
    }
    auto owned = std::make_shared<const hsmsim::ReplayBook>(std::get<hsmsim::ReplayBook>(std::move(loaded)));
    if (owned->framing() == CommandType::Racal) {
        options.header = owned->header().value_or(options.header);
        options.trailer = owned->trailer().value_or(options.trailer);
    }
    book = std::move(owned);
    return true;
#else
    return false;
#endif
}

// The addresses --bind names: an address as it is, a name as every
// address it resolves to. None, said on standard error, when it resolves
// to none.
std::vector<std::string> bindAddresses(const std::string& bind)
{
    const cryptolink::net::Resolved resolved = cryptolink::net::Resolve(bind, 0);
    if (resolved.endpoints.empty()) {
        const bool notFound = resolved.failure.cause == cryptolink::net::Cause::NameNotFound;
        std::cerr << vaultcheck::SayFilled(notFound ? hsmsim::texts::kBindNotFound : hsmsim::texts::kBindNotResolved,
                                      {bind, resolved.failure.detail})
                  << "\n";
        return {};
    }
    std::vector<std::string> addresses;
    for (const auto& endpoint : resolved.endpoints) {
        std::string address = cryptolink::net::AddressText(endpoint);
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(std::move(address));
        }
    }
    // An address typed as such is listened on or fails by name; a name
    // serves on those of its addresses this host has.
    if (hsmsim::IsAddress(bind)) {
        return addresses;
    }
    hsmsim::Listenable sorted = hsmsim::SortListenable(addresses);
    for (const hsmsim::Unlistenable& skipped : sorted.skipped) {
        std::cerr << vaultcheck::SayFilled(hsmsim::texts::kAddressSkipped, {bind, skipped.address, skipped.reason}) << "\n";
    }
    if (sorted.usable.empty()) {
        std::cerr << vaultcheck::SayFilled(hsmsim::texts::kNoListenableAddress, {bind}) << "\n";
    }
    return sorted.usable;
}

int run(const hsmsim::Options& given)
{
    hsmsim::Options options = given;
    const std::vector<std::string> addresses = bindAddresses(given.bind);
    if (addresses.empty()) {
        return 1;
    }

    // Before any thread starts, so that the stop signals reach only the wait.
    hsmsim::PrepareProcess();

    std::shared_ptr<const hsmsim::ReplayBook> replay;
    if (!loadReplay(options, replay)) {
        return 1;
    }
    const std::optional<hsmsim::CommandSetup> commands = hsmsim::SetUpCommands(options);
    if (!commands) {
        return 1;
    }
    hsmsim::LogSink log(1); // standard output
    if (options.racalPort >= 0) {
        log.line(commands->notice);
    }
    if (replay) {
        log.line(vaultcheck::SayFilled(hsmsim::texts::kReplayLoaded, {options.replayFile, std::to_string(replay->size()),
                                                        std::string(vaultcheck::NameOf(replay->framing()))}));
    }
    hsmsim::ServerConfig config;
    config.listeners = listenersOf(options, addresses, replay, commands->commands);
    if (config.listeners.empty()) {
        std::cerr << vaultcheck::Say(hsmsim::texts::kEveryPortOff) << "\n";
        return 1;
    }
    config.fault = options.fault;
    config.delay = std::chrono::milliseconds(options.delayMs);
    config.idleTimeout = std::chrono::seconds(options.idleSeconds);
    config.threads = options.threads;
    config.maxConnections = connectionLimit(options.maxConnections, config, log);
    config.log = options.quiet ? nullptr : &log;
    config.tls = tlsOf(options);

    bool portFileWritten = true;
    try {
        hsmsim::Server server(config, [&](const std::vector<std::uint16_t>& ports) {
            Announcement up = announce(options, config, ports);
            for (std::string& line : up.shown) {
                log.line(std::move(line));
            }
            if (!options.portFile.empty()) {
                portFileWritten = writePortFile(options.portFile, up.portLines);
            }
        });
        if (!portFileWritten) {
            std::cerr << vaultcheck::FillPlaceholders(vaultcheck::Say(hsmsim::texts::kPortFileFailed), {options.portFile})
                      << "\n";
            return 1;
        }
        hsmsim::WaitForStop();
        server.stop();
        if (replay) {
            log.line(vaultcheck::SayFilled(hsmsim::texts::kReplayMisses, {std::to_string(server.stats().replayMisses)}));
        }
    } catch (const hsmsim::ListenError& error) {
        std::cerr << vaultcheck::SayFilled(hsmsim::texts::kCannotListen, {error.where(), error.reason()}) << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << vaultcheck::FillPlaceholders(vaultcheck::Say(hsmsim::texts::kFailed), {error.what()}) << "\n";
        return 1;
    }
    // A stalled output may hold the log's writer in a write for ever: give it
    // a moment, then end without waiting for it.
    if (!log.drain(std::chrono::milliseconds(300))) {
        std::_Exit(0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = hsmsim::ParseOptions(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    return run(std::get<hsmsim::Options>(parsed));
}
