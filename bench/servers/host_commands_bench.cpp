// hsmsim computing host commands under the test LMK, as a process of its
// own: 4 connections, each writing 8 RACAL requests in one send and then
// reading their 8 replies, over and over. CA (two keys decrypted from the
// LMK, a PIN block decrypted and encrypted again) against NC (no
// cryptography) in the same run: CA must keep at least half of NC's rate,
// a time ratio of at most 2. CW and M6 over a 1,000-byte message are
// reported as exchanges per second (items_per_second).
//
// In process, without sockets: answering CA whole with each key decrypted
// again, against the two key decryptions it starts with (their share is
// what a cache of decrypted keys can save) and against answering it with
// the keys kept (key_cache.h): the ratios say whether the cache pays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "command_table.h"
#include "host_commands.h"
#include "lmk.h"
#include "lmk_file.h"
#include "loopback_client.h"
#include "ratio_report.h"
#include "server_process.h"

namespace {

constexpr int kDepth = 8;
constexpr std::size_t kHeader = 4;

const std::string kZpk = "U29FDACEC7F536C99737825734769D930";
const std::string kTpk = "19F8A1683BBE938D";
const std::string kCvk = "U7059BACE353092F30AAAD2CED88F341B";
const std::string kTak = "UAA82481B43700C6A84C1C715E741E2FD";
const std::string kCa = "CA" + kTpk + kZpk + "129EA22188B74427CF0101000123456789";
const std::string kCw = "CW" + kCvk + "4000001234567899;2912201";
const std::string kM6 = "M602032003" + kTak + "03E8" + std::string(1000, 'M');

const testsupport::ServerProcess& Hsm()
{
    static const testsupport::ServerProcess hsm(
        HSMSIM, {"--quiet", "--trx48-port", "-1", "--cpcc-port", "-1", "--racal-port", "0", "--header", "4"});
    return hsm;
}

std::vector<unsigned char> Batch(const std::string& body)
{
    std::vector<unsigned char> batch;
    for (int i = 0; i < kDepth; ++i) {
        const std::size_t size = kHeader + body.size();
        batch.push_back(static_cast<unsigned char>(size >> 8));
        batch.push_back(static_cast<unsigned char>(size & 0xFF));
        batch.insert(batch.end(), kHeader, '0');
        batch.insert(batch.end(), body.begin(), body.end());
    }
    return batch;
}

bool ReadAll(int fd, unsigned char* into, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// One reply frame; false unless it is an answer with error code 00.
bool ReadReply(int fd, std::vector<unsigned char>& reply)
{
    unsigned char prefix[2];
    if (!ReadAll(fd, prefix, 2)) {
        return false;
    }
    reply.resize(static_cast<std::size_t>(prefix[0] << 8 | prefix[1]));
    return ReadAll(fd, reply.data(), reply.size()) && reply.size() >= kHeader + 4 && reply[kHeader + 2] == '0' &&
        reply[kHeader + 3] == '0';
}

void BM_Pipelined(benchmark::State& state, const std::string& body)
{
    const int fd = ConnectToLoopback(Hsm().port());
    if (fd < 0) {
        state.SkipWithError("no connection to hsmsim");
        return;
    }
    const std::vector<unsigned char> batch = Batch(body);
    std::vector<unsigned char> reply;
    for (auto _ : state) {
        if (::send(fd, batch.data(), batch.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(batch.size())) {
            state.SkipWithError("send failed");
            break;
        }
        for (int i = 0; i < kDepth; ++i) {
            if (!ReadReply(fd, reply)) {
                state.SkipWithError("no reply, or not 00");
                break;
            }
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kDepth);
}
BENCHMARK_CAPTURE(BM_Pipelined, NC, std::string("NC"))
    ->Threads(4)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Pipelined, CA, kCa)->Threads(4)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Pipelined, CW, kCw)->Threads(4)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Pipelined, M6_1000_bytes, kM6)
    ->Threads(4)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const paycrypto::LmkSet& TestLmk()
{
    static const paycrypto::LmkSet lmk = paycrypto::ReadLmkFile(TEST_LMK_FILE);
    return lmk;
}

using hsmsim::commands::KeyKeeping;

hsmsim::commands::HostCommands Made(KeyKeeping keeping)
{
    auto table = vaultcheck::CommandTable::Load(COMMANDS_JSON);
    if (!std::holds_alternative<vaultcheck::CommandTable>(table)) {
        std::abort();
    }
    return hsmsim::commands::HostCommands(std::get<vaultcheck::CommandTable>(std::move(table)), TestLmk(),
                                          paycrypto::ParityRule::Check, keeping);
}

void BM_AnswerCaInProcess(benchmark::State& state, KeyKeeping keeping)
{
    const hsmsim::commands::HostCommands commands = Made(keeping);
    std::string out;
    for (auto _ : state) {
        out.clear();
        commands.answerBody(kCa, out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out.substr(0, 2) != "00") {
        state.SkipWithError("CA did not answer 00");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_AnswerCaInProcess, keys_kept, KeyKeeping::Kept)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_AnswerCaInProcess, each_key_decrypted, KeyKeeping::None)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What a cache keyed by the encrypted key would save per CA: its TPK and
// its ZPK decrypted from the LMK.
void BM_CaKeyDecryptions(benchmark::State& state)
{
    const paycrypto::EncryptedKey tpk = paycrypto::EncryptedKey::Parse(kTpk, "TPK");
    const paycrypto::EncryptedKey zpk = paycrypto::EncryptedKey::Parse(kZpk, "ZPK");
    const paycrypto::LmkKeyType tpkType = paycrypto::KeyTypeNamed("002", "type");
    const paycrypto::LmkKeyType zpkType = paycrypto::KeyTypeNamed("001", "type");
    for (auto _ : state) {
        benchmark::DoNotOptimize(paycrypto::DecryptUnderLmk(TestLmk(), tpkType, tpk).size());
        benchmark::DoNotOptimize(paycrypto::DecryptUnderLmk(TestLmk(), zpkType, zpk).size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaKeyDecryptions)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWithRatios(
        argc, argv,
        {{"BM_Pipelined/CA/repeats:5/real_time/threads:4", "BM_Pipelined/NC/repeats:5/real_time/threads:4", 2.0},
         {"BM_Pipelined/CW/repeats:5/real_time/threads:4", "BM_Pipelined/NC/repeats:5/real_time/threads:4", 0},
         {"BM_Pipelined/M6_1000_bytes/repeats:5/real_time/threads:4", "BM_Pipelined/NC/repeats:5/real_time/threads:4",
          0},
         {"BM_CaKeyDecryptions/repeats:5", "BM_AnswerCaInProcess/each_key_decrypted/repeats:5", 0},
         {"BM_AnswerCaInProcess/keys_kept/repeats:5", "BM_AnswerCaInProcess/each_key_decrypted/repeats:5", 0}});
}
