// hsmsim against a minimal baseline server under vaultcheck-cli's load mode
// (a connection per exchange), at 1, 4 and 16 workers, measured side by
// side in short rounds that alternate the servers. The ratio is the median
// of each round's own ratio: the two runs of a round are moments apart, so
// the load others put on a shared machine weighs on both alike.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "report/text/load_report_text.h"
#include "load_run.h"
#include "server_process.h"

namespace {

constexpr std::uint64_t kExchanges = 8000;
constexpr int kRounds = 7;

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

    std::printf("exchanges per second, medians of %d rounds of %llu exchanges, a connection each\n", kRounds,
                static_cast<unsigned long long>(kExchanges));
    std::printf("%-8s %12s %14s %16s %10s %10s\n", "workers", "baseline", "hsmsim", "hsmsim+log", "ratio", "target");
    bool met = true;
    for (const unsigned workers : {1u, 4u, 16u}) {
        std::map<std::string, std::vector<double>> rates;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            // Every other round runs the servers in the other order, so a
            // machine getting busier or quieter favours neither.
            std::vector<std::pair<std::string, std::uint16_t>> order = {
                {"baseline", baseline.port()}, {"quiet", hsmsimQuiet.port()}, {"logging", hsmsimLogging.port()}};
            if (round % 2 == 1) {
                std::reverse(order.begin(), order.end());
            }
            for (const auto& [name, port] : order) {
                rates[name].push_back(measure(port, workers));
            }
            ratios.push_back(rates["quiet"].back() / rates["baseline"].back());
        }
        const double sim = median(rates["quiet"]);
        const double ratio = median(ratios);
        const bool ok = ratio >= 0.8 && (workers != 16 || sim >= 10000);
        met = met && ok;
        std::printf("%-8u %12.0f %14.0f %16.0f %10.3f %10s\n", workers, median(rates["baseline"]), sim,
                    median(rates["logging"]), ratio, ok ? "met" : "MISSED");
        std::printf("  round ratios:");
        for (const double r : ratios) {
            std::printf(" %.3f", r);
        }
        std::printf("\n");
    }
    std::printf("targets: hsmsim >= 0.80 x baseline at each count, and >= 10000 per second at 16 workers: %s\n",
                met ? "met" : "MISSED");
    std::printf("peak resident memory, KiB: baseline %ld, hsmsim %ld, hsmsim+log %ld\n", baseline.peakKiB(),
                hsmsimQuiet.peakKiB(), hsmsimLogging.peakKiB());
    return 0;
}
