// hsmsim's command line, read into one struct: the fault and the highest
// TLS version as enums, the rest as the server takes them.
#ifndef HSMSIM_OPTIONS_H
#define HSMSIM_OPTIONS_H

#include <cstddef>
#include <string>
#include <variant>

#include "server.h"
#include "tls_version.h"
#include "wire_limits.h"

namespace hsmsim {

struct Options {
    std::string bind = "127.0.0.1";
    // 0: any free port; -1: off.
    int trx48Port = vaultcheck::kDefaultPort;
    int racalPort = 6667;
    int cpccPort = 6668;
    int header = vaultcheck::kDefaultHeaderLength;
    int trailer = 0;
    Fault fault = Fault::None;
    int delayMs = 2000;
    int idleSeconds = 30;
    std::size_t maxConnections = 512;
    int threads = 2;
    bool quiet = false;
    std::string portFile;  // empty: none written
    std::string errorCode; // RACAL: every reply carries it; empty: replies as usual
    std::string replayFile; // empty: no recordings played
    // RACAL, with replayFile: the error code for a request with no recording,
    // "Command disabled", which the commands table explains.
    std::string replayMiss = "68";
    // TLS on every listener when tlsCert is set.
    std::string tlsCert;
    std::string tlsKey;
    std::string tlsKeyPassFile; // its first line is tlsKey's passphrase
    std::string tlsClientCa;    // empty: no client certificate asked for
    vaultcheck::TlsVersion tlsMax = vaultcheck::TlsVersion::V1_3;
    // RACAL: the LMK set commands are computed under; empty: the test LMK
    // shipped with the programs.
    std::string lmkFile;
    bool noParityCheck = false;
    // RACAL: today's stand-in without cryptography (NC a fixed check value,
    // the rest echoed with 00).
    bool echo = false;
};

// The options, or the exit status to end with at once: 0 after --help, 1
// after the parser's message.
std::variant<Options, int> ParseOptions(int argc, const char* const* argv);

} // namespace hsmsim

#endif
