// hsmsim: a stand-in payment HSM on loopback for trying vaultcheck out and
// for its tests. One process serves all three framings on their own ports.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "log_sink.h"
#include "process_control.h"
#include "server.h"

namespace {

using vaultcheck::CommandType;

const std::map<std::string, hsmsim::Fault> kFaults = {
    {"none", hsmsim::Fault::None},   {"silent", hsmsim::Fault::Silent}, {"close", hsmsim::Fault::Close},
    {"reset", hsmsim::Fault::Reset}, {"split", hsmsim::Fault::Split},   {"short", hsmsim::Fault::Short},
    {"long", hsmsim::Fault::Long},   {"delay", hsmsim::Fault::Delay},
};

// Descriptors kept back from connections: standard streams, listeners, the
// loops' own, and a connection being evicted while its successor arrives.
constexpr std::size_t kDescriptorReserve = 64;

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

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"hsmsim: a stand-in payment HSM speaking TRX48, RACAL and CPCC framings.\n"
                 "Listens on loopback unless --bind names another address.\n"
                 "Exit status: 0 stopped by SIGTERM or SIGINT; 1 bad arguments, or a port could not be taken."};
    std::string bind = "127.0.0.1";
    int trx48Port = 6666;
    int racalPort = 6667;
    int cpccPort = 6668;
    int header = 8;
    int trailer = 0;
    hsmsim::Fault fault = hsmsim::Fault::None;
    int delayMs = 2000;
    int idleSeconds = 30;
    std::size_t maxConnections = 512;
    int threads = 2;
    bool quiet = false;
    std::string portFile;
    std::string errorCode;
    std::string tlsCert;
    std::string tlsKey;
    std::string tlsClientCa;
    std::string tlsMax = "1.3";

    app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
    app.add_option("--trx48-port", trx48Port, "TRX48 port (0: any free port; -1: off)")
        ->capture_default_str()
        ->check(CLI::Range(-1, 65535));
    app.add_option("--racal-port", racalPort, "RACAL port (0: any free port; -1: off)")
        ->capture_default_str()
        ->check(CLI::Range(-1, 65535));
    app.add_option("--cpcc-port", cpccPort, "CPCC port (0: any free port; -1: off)")
        ->capture_default_str()
        ->check(CLI::Range(-1, 65535));
    app.add_option("--header", header, "RACAL message header length")->capture_default_str()->check(CLI::Range(0, 99));
    app.add_option("--trailer", trailer, "RACAL message trailer length")
        ->capture_default_str()
        ->check(CLI::Range(0, 99));
    app.add_option("--fault", fault,
                   "Misbehave on every request: none, silent, close, reset, split, short, long, delay")
        ->transform(CLI::CheckedTransformer(kFaults, CLI::ignore_case));
    app.add_option("--delay-ms", delayMs, "Delay before replying with --fault delay")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    app.add_option("--idle-timeout", idleSeconds,
                   "Seconds before an idle connection is closed; a request must also arrive whole within it")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    app.add_option(
           "--max-connections", maxConnections,
           "Open connections at most (lowered to what the descriptor limit allows); the longest idle makes room")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--threads", threads, "Worker threads")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--port-file", portFile,
                   "Once every listener is up, write one line per listener to this file: TYPE ADDRESS:PORT");
    app.add_option("--error", errorCode, "RACAL: answer every request with this two-character error code and no data")
        ->check(CLI::Validator(
            [](const std::string& value) { return value.size() == 2 ? std::string() : "two characters: " + value; },
            "CODE"));
    app.add_flag("--quiet", quiet, "Do not print requests and replies");
    auto* certOption =
        app.add_option("--tls-cert", tlsCert, "TLS on every listener: the server's certificate chain (PEM)")
            ->check(CLI::ExistingFile);
    auto* keyOption =
        app.add_option("--tls-key", tlsKey, "The key of --tls-cert (PEM)")->check(CLI::ExistingFile)->needs(certOption);
    certOption->needs(keyOption);
    app.add_option("--tls-client-ca", tlsClientCa,
                   "Mutual TLS: require client certificates signed by this CA (PEM), refuse the rest")
        ->check(CLI::ExistingFile)
        ->needs(certOption);
    app.add_option("--tls-max", tlsMax, "Highest TLS version offered: 1.2 or 1.3")
        ->capture_default_str()
        ->check(CLI::IsMember({"1.2", "1.3"}))
        ->needs(certOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version are not errors; every real parse error is 1.
        return app.exit(error) == 0 ? 0 : 1;
    }

    // Before any thread starts, so that the stop signals reach only the wait.
    hsmsim::PrepareProcess();

    hsmsim::LogSink log(1); // standard output
    hsmsim::ServerConfig config;
    const std::pair<CommandType, int> wanted[] = {
        {CommandType::Trx48, trx48Port}, {CommandType::Racal, racalPort}, {CommandType::Cpcc, cpccPort}};
    for (const auto& [framing, port] : wanted) {
        if (port >= 0) {
            config.listeners.push_back({{framing, header, trailer, errorCode}, bind, static_cast<std::uint16_t>(port)});
        }
    }
    if (config.listeners.empty()) {
        std::cerr << "hsmsim: every port is off\n";
        return 1;
    }
    const std::size_t descriptors = hsmsim::RaiseDescriptorLimit();
    const std::size_t allowed =
        descriptors > kDescriptorReserve * 2 ? descriptors - kDescriptorReserve : kDescriptorReserve;
    if (descriptors > 0 && maxConnections > allowed) {
        log.line("hsmsim: --max-connections " + std::to_string(maxConnections) + " lowered to " +
                 std::to_string(allowed) + " by the descriptor limit (" + std::to_string(descriptors) + ")");
        maxConnections = allowed;
    }
    config.fault = fault;
    config.delay = std::chrono::milliseconds(delayMs);
    config.idleTimeout = std::chrono::seconds(idleSeconds);
    config.maxConnections = maxConnections;
    config.threads = threads;
    config.log = quiet ? nullptr : &log;
    if (!tlsCert.empty()) {
        config.tls = hsmsim::TlsServerConfig{
            .certFile = tlsCert, .keyFile = tlsKey, .clientCaFile = tlsClientCa, .upTo12 = tlsMax == "1.2"};
    }

    bool portFileWritten = true;
    try {
        hsmsim::Server server(config, [&](const std::vector<std::uint16_t>& ports) {
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < config.listeners.size(); ++i) {
                const auto& listener = config.listeners[i];
                const std::string name(vaultcheck::NameOf(listener.framing.framing));
                const std::string where = bind + ":" + std::to_string(ports[i]);
                lines.push_back(name + " " + where);
                std::string shown = "hsmsim: " + name + " on " + where;
                if (listener.framing.framing == CommandType::Racal) {
                    shown += " (header " + std::to_string(header) + ", trailer " + std::to_string(trailer) + ")";
                }
                if (config.tls) {
                    shown += tlsClientCa.empty() ? " over TLS" : " over mutual TLS";
                }
                log.line(std::move(shown));
            }
            if (!portFile.empty()) {
                portFileWritten = writePortFile(portFile, lines);
            }
        });
        if (!portFileWritten) {
            std::cerr << "hsmsim: cannot write the port file " << portFile << "\n";
            return 1;
        }
        hsmsim::WaitForStop();
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "hsmsim: " << error.what() << "\n";
        return 1;
    }
    // A stalled output may hold the log's writer in a write for ever: give it
    // a moment, then end without waiting for it.
    if (!log.drain(std::chrono::milliseconds(300))) {
        std::_Exit(0);
    }
    return 0;
}
