/*
 * Times hex2str and str2hex on 4096 bytes, each beside a memcpy that writes as many bytes as the
 * conversion puts out. Inputs and buffers are prepared ahead of the timed loops, so only the
 * conversion or the copy is measured. main passes the pairs to runWithRatios, which runs the
 * benchmarks and divides each conversion's time by that of its copy.
 */
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "cryptolink.h"
#include "ratio_report.h"

namespace {

constexpr std::int32_t kBytes = 4096;

std::vector<unsigned char> sampleBytes()
{
    std::vector<unsigned char> data(kBytes);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Since 131 is odd, any 256 consecutive elements hold every byte value once; the sequence
        // starts 7, 138, 13 (269 - 256).
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    return data;
}

// Both conversions are measured against copying the same number of output
// bytes, the least any conversion has to do.
void BM_Hex2Str(benchmark::State& state)
{
    const auto data = sampleBytes();
    std::vector<char> text(2 * kBytes);
    for (auto _ : state) {
        // hex2str gets the address of cursor and can change it, so each iteration starts again at
        // the beginning of text.
        char* cursor = text.data();
        hex2str(data.data(), &cursor, kBytes);
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes * 2);
}
BENCHMARK(BM_Hex2Str);

void BM_MemcpyHexSize(benchmark::State& state)
{
    const std::vector<char> source(2 * kBytes, 'A');
    std::vector<char> text(2 * kBytes);
    for (auto _ : state) {
        std::memcpy(text.data(), source.data(), text.size());
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes * 2);
}
BENCHMARK(BM_MemcpyHexSize);

void BM_Str2Hex(benchmark::State& state)
{
    const auto data = sampleBytes();
    std::vector<char> text(2 * kBytes);
    char* cursor = text.data();
    hex2str(data.data(), &cursor, kBytes);
    std::vector<unsigned char> out(kBytes);
    for (auto _ : state) {
        // The length counts hex digits: 8192 of them for the 4096 bytes out has room for.
        benchmark::DoNotOptimize(str2hex(text.data(), out.data(), 2 * kBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Str2Hex);

void BM_MemcpyByteSize(benchmark::State& state)
{
    const std::vector<unsigned char> source(kBytes, 0x5A);
    std::vector<unsigned char> out(kBytes);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemcpyByteSize);

} // namespace

int main(int argc, char** argv)
{
    // A target of 0 prints the ratio with no verdict.
    return benchsupport::runWithRatios(argc, argv,
                                       {{"BM_Hex2Str", "BM_MemcpyHexSize", 0}, {"BM_Str2Hex", "BM_MemcpyByteSize", 0}});
}
