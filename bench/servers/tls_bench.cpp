// TLS against plain TCP in the same run, both through the load tool against
// hsmsim processes that differ only in TLS: kept-open connections at 16
// workers (one handshake each, then request after request), and a
// connection per exchange, where every exchange pays a full handshake.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "report/text/load_report_text.h"
#include "load_run.h"
#include "server_process.h"
#include "test_pki.h"
#include "tls_client.h"

namespace {

// Each call of rateOf lasts this long. Three rounds of two runs plus two worker counts of two runs
// make 10 runs, so about 20 seconds of load in all.
constexpr auto kSeconds = std::chrono::seconds(2);
constexpr int kRounds = 3;

// Loads one server for kSeconds and returns its rate. A null tls means plain TCP; the caller must
// pair a client with the TLS port and null with the plain one.
double rateOf(std::uint16_t port, std::shared_ptr<const vaultcheck::TlsClient> tls, unsigned workers,
              vaultcheck::Connection connection)
{
    vaultcheck::ExchangeInputs inputs;
    inputs.octets = {127, 0, 0, 1};
    inputs.port = port;
    inputs.request = "0102030405060708";
    inputs.tls = std::move(tls);
    const auto ran =
        vaultcheck::RunLoad(inputs, {.duration = kSeconds, .concurrency = workers, .connection = connection});
    // std::get throws when RunLoad gave back something other than a report, which ends the bench
    // instead of yielding a false rate.
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    // Failed exchanges are only reported on stderr; the rate is still returned and still enters
    // the ratios.
    if (!report.allReplied()) {
        std::fprintf(stderr, "failures: %s", vaultcheck::FormatLoadReport(report).c_str());
    }
    return report.rate;
}

} // namespace

int main()
{
    // Declared ahead of the servers, so it is destroyed after them: the certificate and key paths
    // they are started with lie in this folder.
    const testsupport::StandardPkiFolder pki;
    const std::vector<std::string> trx48Only = {"--quiet", "--trx48-port", "0", "--racal-port",
                                                "-1",      "--cpcc-port",  "-1"};
    std::vector<std::string> overTls = trx48Only;
    overTls.insert(overTls.end(), {"--tls-cert", pki.path("server.pem"), "--tls-key", pki.path("server.key")});
    {
        testsupport::ServerProcess plain(HSMSIM, trx48Only);
        testsupport::ServerProcess tls(HSMSIM, overTls);
        vaultcheck::TlsSettings settings;
        settings.caFile = pki.path("ca.pem");
        auto made = vaultcheck::TlsClient::Create(settings);
        const auto client = std::get<std::shared_ptr<const vaultcheck::TlsClient>>(made);

        std::printf("TLS (1.3, P-256 certificates) against plain TCP, hsmsim --quiet, %lld s per run\n",
                    static_cast<long long>(kSeconds.count()));
        // Rounds alternate, so a change in the machine's load falls on both.
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            const double keptPlain = rateOf(plain.port(), nullptr, 16, vaultcheck::Connection::Keep);
            const double keptTls = rateOf(tls.port(), client, 16, vaultcheck::Connection::Keep);
            // The ratio is taken within a round, then the median over rounds. For example, 40000/s
            // over TLS against 50000/s plain gives 0.800, which meets the 0.7 target.
            ratios.push_back(keptTls / keptPlain);
            std::printf("kept-open, 16 workers, round %d: plain %10.0f/s   TLS %10.0f/s   ratio %.3f\n", round + 1,
                        keptPlain, keptTls, keptTls / keptPlain);
        }
        std::sort(ratios.begin(), ratios.end());
        // With 3 sorted ratios the index is 3 / 2 = 1, the middle one. An even kRounds would pick
        // the upper of the two middle values.
        const double median = ratios[ratios.size() / 2];
        std::printf("kept-open TLS / plain at 16 workers, median of %d: %.3f (target >= 0.7: %s)\n", kRounds, median,
                    median >= 0.7 ? "met" : "MISSED");
        // One run per server and worker count, with no target. Connection::New opens a connection
        // for each exchange, so the exchange rate is also the handshake rate.
        for (const unsigned workers : {1u, 4u}) {
            const double newPlain = rateOf(plain.port(), nullptr, workers, vaultcheck::Connection::New);
            const double newTls = rateOf(tls.port(), client, workers, vaultcheck::Connection::New);
            std::printf("connection per exchange, %2u workers: plain %8.0f connections/s   TLS %8.0f handshakes/s   "
                        "ratio %.3f\n",
                        workers, newPlain, newTls, newTls / newPlain);
        }
    }
    // A missed target shows only in the printed text; the exit status stays 0.
    return 0;
}
