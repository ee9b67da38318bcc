// hsmsim: a stand-in payment HSM on loopback for trying vaultcheck out and
// for its tests. One process serves all three framings on their own ports.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <map>
#include <sys/resource.h>

#include "server.h"

namespace {

const std::map<std::string, hsmsim::Fault> kFaults = {
    {"none", hsmsim::Fault::None},   {"silent", hsmsim::Fault::Silent}, {"close", hsmsim::Fault::Close},
    {"reset", hsmsim::Fault::Reset}, {"split", hsmsim::Fault::Split},   {"short", hsmsim::Fault::Short},
    {"long", hsmsim::Fault::Long},   {"delay", hsmsim::Fault::Delay},
};

// Many idle clients at once need more descriptors than the usual soft limit.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int waitForSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    int signal = 0;
    sigwait(&set, &signal);
    return signal;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"hsmsim: a stand-in payment HSM speaking TRX48, RACAL and CPCC framings.\n"
                 "Listens on loopback unless --bind names another address."};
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
    app.add_option("--fault", fault, "Misbehave on every request: none, silent, close, reset, split, short, long, delay")
        ->transform(CLI::CheckedTransformer(kFaults, CLI::ignore_case));
    app.add_option("--delay-ms", delayMs, "Delay before replying with --fault delay")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    app.add_option("--idle-timeout", idleSeconds, "Seconds before an idle connection is closed")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    app.add_option("--max-connections", maxConnections, "Open connections at most; the longest idle makes room")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--threads", threads, "Worker threads")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_flag("--quiet", quiet, "Do not print requests and replies");
    CLI11_PARSE(app, argc, argv);

    hsmsim::ServerConfig config;
    const std::pair<hsmsim::Framing, int> wanted[] = {
        {hsmsim::Framing::Trx48, trx48Port}, {hsmsim::Framing::Racal, racalPort}, {hsmsim::Framing::Cpcc, cpccPort}};
    for (const auto& [framing, port] : wanted) {
        if (port >= 0) {
            config.listeners.push_back({{framing, header, trailer}, bind, static_cast<std::uint16_t>(port)});
        }
    }
    if (config.listeners.empty()) {
        std::cerr << "hsmsim: every port is off\n";
        return 1;
    }
    config.fault = fault;
    config.delay = std::chrono::milliseconds(delayMs);
    config.idleTimeout = std::chrono::seconds(idleSeconds);
    config.maxConnections = maxConnections;
    config.threads = threads;
    config.log = quiet ? nullptr : &std::cout;

    // Block the stop signals before any thread starts, so only sigwait sees them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    raiseDescriptorLimit();

    try {
        hsmsim::Server server(config);
        for (std::size_t i = 0; i < config.listeners.size(); ++i) {
            const auto& listener = config.listeners[i];
            std::cout << "hsmsim: " << hsmsim::nameOf(listener.framing.framing) << " on " << bind << ":"
                      << server.port(i);
            if (listener.framing.framing == hsmsim::Framing::Racal) {
                std::cout << " (header " << header << ", trailer " << trailer << ")";
            }
            std::cout << std::endl;
        }
        waitForSignal();
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "hsmsim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
