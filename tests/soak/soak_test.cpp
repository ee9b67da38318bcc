// 10,000 exchanges through cryptolink against stand-in HSMs, normal replies
// mixed with every fault mode: each outcome the one its mode expects, and
// this process's descriptors and resident memory flat from start to end.
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cryptolink.h"
#include "exchange.h"
#include "loopback_peer.h"
#include "process_status.h"
#include "result_messages.h"
#include "server.h"
#include "stand_in_hsm.h"
#include <unistd.h>

namespace {

using hsmsim::Fault;
using vaultcheck::Outcome;
namespace texts = vaultcheck::texts;

constexpr int kExchanges = 10000;
constexpr int kWorkers = 4;

struct Mode {
    const char* name;
    Fault fault;
    int type;
    Outcome outcome;
    std::string_view message; // for failures
};

// Twenty slots: mostly normal replies of the three types, one of each fault.
constexpr Mode kModes[] = {
    {"trx48", Fault::None, 0, Outcome::Reply, ""},
    {"racal", Fault::None, 1, Outcome::Reply, ""},
    {"cpcc", Fault::None, 2, Outcome::Reply, ""},
    {"trx48", Fault::None, 0, Outcome::Reply, ""},
    {"racal", Fault::None, 1, Outcome::Reply, ""},
    {"cpcc", Fault::None, 2, Outcome::Reply, ""},
    {"trx48", Fault::None, 0, Outcome::Reply, ""},
    {"racal", Fault::None, 1, Outcome::Reply, ""},
    {"cpcc", Fault::None, 2, Outcome::Reply, ""},
    {"trx48", Fault::None, 0, Outcome::Reply, ""},
    {"racal", Fault::None, 1, Outcome::Reply, ""},
    {"close", Fault::Close, 1, Outcome::ExchangeFailed, texts::kNoReply.zh},
    {"reset", Fault::Reset, 2, Outcome::ExchangeFailed, texts::kReadFailed.zh},
    {"split", Fault::Split, 0, Outcome::Reply, ""},
    {"short", Fault::Short, 1, Outcome::ReplyTooShort, ""},
    {"long", Fault::Long, 0, Outcome::Reply, ""},
    {"delay", Fault::Delay, 2, Outcome::Reply, ""},
    {"silent", Fault::Silent, 0, Outcome::ExchangeFailed, texts::kReadFailed.zh},
    {"nobody", Fault::None, 0, Outcome::ConnectFailed, texts::kConnectFailed.zh},
    {"cpcc", Fault::None, 2, Outcome::Reply, ""},
};

constexpr int kSilentSlot = 17;
static_assert(kModes[kSilentSlot].fault == Fault::Silent);

const char* const kRequests[] = {"0102030405060708", "NC", "0A0B0C0D"};
const char* const kFullReplies[] = {"4130300102030405060708", "ND007B4D1C9E2F6A80350007-0001", "0A0B0C0D"};

std::unique_ptr<hsmsim::Server> serverWith(Fault fault)
{
    auto config = testsupport::threeListeners(fault);
    config.delay = std::chrono::milliseconds(5);
    return std::make_unique<hsmsim::Server>(config);
}

// The outcome is as the mode says; a reply is the whole reply or, where
// the mode cuts it (split, long), its beginning.
std::string check(const Mode& mode, const vaultcheck::ExchangeResult& result)
{
    if (result.outcome != mode.outcome) {
        return std::string(mode.name) + ": outcome " + std::to_string(static_cast<int>(result.outcome));
    }
    if (mode.outcome == Outcome::Reply) {
        const std::string full = kFullReplies[mode.type];
        const bool cut = mode.fault == Fault::Split || mode.fault == Fault::Long;
        const std::string& text = result.replyText;
        const bool ok = cut
            ? (!text.empty() &&
               full.compare(0, std::min(text.size(), full.size()), text, 0, std::min(text.size(), full.size())) == 0)
            : text == full;
        if (!ok) {
            return std::string(mode.name) + ": reply " + text;
        }
    } else if (mode.outcome == Outcome::ReplyTooShort) {
        if (result.replyText != "00") {
            return std::string(mode.name) + ": raw " + result.replyText;
        }
    } else if (vaultcheck::MessageOf(result, vaultcheck::Language::Chinese) != mode.message) {
        return std::string(mode.name) + ": message " + vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    }
    return {};
}

TEST(Soak, TenThousandExchangesKeepEveryOutcomeAndStayFlat)
{
    // Generous for a loaded machine under the sanitizers; only the silent
    // HSM waits it out.
    std::map<Fault, std::unique_ptr<hsmsim::Server>> servers;
    for (const Mode& mode : kModes) {
        if (servers.count(mode.fault) == 0) {
            servers[mode.fault] = serverWith(mode.fault);
        }
    }
    const std::uint16_t nobody = testsupport::unusedPort();
    auto portFor = [&](const Mode& mode) -> std::int32_t {
        return mode.outcome == Outcome::ConnectFailed ? nobody
                                                      : servers[mode.fault]->portOf(static_cast<vaultcheck::CommandType>(mode.type));
    };

    std::atomic<int> next{0};
    std::atomic<int> mismatches{0};
    std::string firstMismatch;
    std::mutex mismatchMutex;
    long fdsAtStart = 0;
    long rssAtStart = 0;
    auto runUpTo = [&](int end) {
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, end] {
                for (int i = next.fetch_add(1); i < end; i = next.fetch_add(1)) {
                    // A silent HSM holds a worker for the whole reply limit, so it
                    // takes its slot in one cycle of ten only.
                    const bool silentTurn = i % 200 == kSilentSlot;
                    const Mode& mode = kModes[i % 20 == kSilentSlot && !silentTurn ? 0 : i % 20];
                    vaultcheck::ExchangeInputs in;
                    in.octets = {127, 0, 0, 1};
                    in.port = portFor(mode);
                    in.type = static_cast<vaultcheck::CommandType>(mode.type);
                    in.headerLength = 8;
                    in.request = kRequests[mode.type];
                    in.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)};
                    const std::string problem = check(mode, vaultcheck::RunTestExchange(in));
                    if (!problem.empty() && mismatches.fetch_add(1) == 0) {
                        std::lock_guard lock(mismatchMutex);
                        firstMismatch = problem;
                    }
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }
        next = end;
    };
    auto settledDescriptors = [] {
        // Server ends close a moment after the client's; wait until the
        // count stops falling.
        long count = testsupport::descriptorCount(::getpid());
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long now = testsupport::descriptorCount(::getpid());
            if (now >= count) {
                break;
            }
            count = now;
        }
        return count;
    };

    // The first thousand warm up allocators and pools; from there on the
    // figures must not grow.
    runUpTo(1000);
    fdsAtStart = settledDescriptors();
    rssAtStart = testsupport::statusKiB(::getpid(), "VmRSS");
    runUpTo(kExchanges);
    const long fdsAtEnd = settledDescriptors();
    const long rssAtEnd = testsupport::statusKiB(::getpid(), "VmRSS");

    EXPECT_EQ(mismatches.load(), 0) << "first: " << firstMismatch;
    EXPECT_EQ(fdsAtEnd, fdsAtStart);
    std::printf("soak: %d exchanges, descriptors %ld -> %ld, resident %ld KiB -> %ld KiB, peak %ld KiB\n", kExchanges,
                fdsAtStart, fdsAtEnd, rssAtStart, rssAtEnd, testsupport::statusKiB(::getpid(), "VmHWM"));
    if (!testsupport::underAddressSanitizer()) {
        // AddressSanitizer's quarantine grows on purpose; elsewhere 1 MiB
        // covers page-level noise, not a leak per exchange.
        EXPECT_LT(rssAtEnd - rssAtStart, 1024);
    }
}

} // namespace
