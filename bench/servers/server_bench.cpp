// hsmsim against a minimal baseline server under vaultcheck-cli's load mode
// (a connection per exchange), at 1, 4 and 16 workers, measured side by
// side in rounds that alternate the two.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "load_report.h"
#include "load_run.h"
#include "server_process.h"

namespace {

constexpr std::uint64_t kExchanges = 20000;
constexpr int kRounds = 3;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double measure(std::uint16_t port, unsigned workers)
{
    vaultcheck::ExchangeInputs inputs;
    inputs.octets = {127, 0, 0, 1};
    inputs.port = port;
    inputs.request = "0102030405060708";
    const auto ran = vaultcheck::RunLoad(inputs, {.repeat = kExchanges, .concurrency = workers});
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    if (!report.allReplied()) {
        std::fprintf(stderr, "failures at port %u: %s", port, vaultcheck::FormatLoadReport(report).c_str());
    }
    return report.rate;
}

} // namespace

int main()
{
    const std::vector<std::string> quiet = {"--quiet", "--trx48-port", "0", "--racal-port", "-1", "--cpcc-port", "-1"};
    std::vector<std::string> logging(quiet.begin() + 1, quiet.end());
    testsupport::ServerProcess baseline(BASELINE_SERVER, {});
    testsupport::ServerProcess hsmsimQuiet(HSMSIM, quiet);
    testsupport::ServerProcess hsmsimLogging(HSMSIM, logging);

    std::printf("exchanges per second, median of %d rounds of %llu exchanges, a connection each\n", kRounds,
                static_cast<unsigned long long>(kExchanges));
    std::printf("%-8s %12s %14s %16s %10s %10s\n", "workers", "baseline", "hsmsim", "hsmsim+log", "ratio", "target");
    bool met = true;
    for (const unsigned workers : {1u, 4u, 16u}) {
        std::map<std::string, std::vector<double>> rates;
        for (int round = 0; round < kRounds; ++round) {
            rates["baseline"].push_back(measure(baseline.port(), workers));
            rates["quiet"].push_back(measure(hsmsimQuiet.port(), workers));
            rates["logging"].push_back(measure(hsmsimLogging.port(), workers));
        }
        const double base = median(rates["baseline"]);
        const double sim = median(rates["quiet"]);
        const double ratio = sim / base;
        const bool ok = ratio >= 0.8 && (workers != 16 || sim >= 10000);
        met = met && ok;
        std::printf("%-8u %12.0f %14.0f %16.0f %10.3f %10s\n", workers, base, sim, median(rates["logging"]), ratio,
                    ok ? "met" : "MISSED");
    }
    std::printf("targets: hsmsim >= 0.80 x baseline at each count, and >= 10000 per second at 16 workers: %s\n",
                met ? "met" : "MISSED");
    std::printf("peak resident memory, KiB: baseline %ld, hsmsim %ld, hsmsim+log %ld\n", baseline.peakKiB(),
                hsmsimQuiet.peakKiB(), hsmsimLogging.peakKiB());
    return 0;
}
