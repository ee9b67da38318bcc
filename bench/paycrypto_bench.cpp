// The payment cryptography library's speed. TDES on one block through the
// library's own types (a clear key made a kept cipher) against a bare EVP
// call on the same key in the same run: the library must add no key
// schedule nor allocation per block (time ratio <= 1.25, that is at least
// 0.8 of the bare rate). CVV, PIN translation and TR-31 unwrap are
// reported as operations per second (items_per_second).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>

#include "block_cipher.h"
#include "cvv.h"
#include "hex.h"
#include "pinblock.h"
#include "ratio_report.h"
#include "tr31.h"

namespace {

using namespace paycrypto;

ClearKey Key(const char* hex, KeyAlgorithm algorithm = KeyAlgorithm::Des)
{
    return ClearKey::FromHex(algorithm, hex, "bench key");
}

const char* const kZpk = "3B8A5D7C1F2F40916B5B4C3D2F1F0B97";

void BM_TdesBlockLibrary(benchmark::State& state)
{
    const BlockCipher cipher(Key(kZpk));
    unsigned char block[8] = {0x04, 0x47, 0x11, 0xFE, 0xDC, 0xBA, 0x98, 0x76};
    for (auto _ : state) {
        cipher.encryptEcb(block, block, 8);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TdesBlockLibrary)->Repetitions(5)->ReportAggregatesOnly(true);

// The least a caller of OpenSSL does: one context keyed once, one update a block.
void BM_TdesBlockBareEvp(benchmark::State& state)
{
    const Bytes two = FromHex(kZpk, "key");
    unsigned char key[24];
    std::memcpy(key, two.data(), 16);
    std::memcpy(key + 16, two.data(), 8);
    EVP_CIPHER* tdes = EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(ctx, tdes, key, nullptr, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    unsigned char block[8] = {0x04, 0x47, 0x11, 0xFE, 0xDC, 0xBA, 0x98, 0x76};
    int written = 0;
    for (auto _ : state) {
        EVP_EncryptUpdate(ctx, block, &written, block, 8);
        benchmark::DoNotOptimize(block);
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(tdes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TdesBlockBareEvp)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Cvv(benchmark::State& state)
{
    const CvvKey cvk(Key("0123456789ABCDEFFEDCBA9876543210"));
    const Pan pan("4123456789012345", "pan");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Cvv(cvk, pan, "8701", "101"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Cvv);

// Decrypt under one ZPK and encrypt under another, as CC does.
void BM_PinTranslation(benchmark::State& state)
{
    const BlockCipher from(Key(kZpk));
    const BlockCipher to(Key("5E7A1C3B2C4F6B8A9D0D1F2F3B4A5D6D"));
    const Pan pan("4000001234567899", "pan");
    const PinBlock block(PinBlockFormat::Iso0, FromHex("00C0F97D9F3CE0B3", "block"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TranslatePin(block, pan, from, PinBlockFormat::Iso0, to));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinTranslation);

// The whole unwrap: parse, derive the block's two keys, decrypt, verify.
void BM_Tr31UnwrapB(benchmark::State& state)
{
    const ClearKey kbpk = Key("DD7515F2BFC17F85CE48F3CA25CB21F6");
    const char* block = "B0080P0TE00E000094B420079CC80BA3461F86FE26EFC4A3B8E4FA4C5F5341176EED7B727B8A248E";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tr31Unwrap(kbpk, block));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Tr31UnwrapB);

void BM_Tr31UnwrapD(benchmark::State& state)
{
    const ClearKey kbpk = Key("88E1AB2A2E3DD38C1FA039A536500CC8A87AB9D62DC92C01058FA79F44657DE6", KeyAlgorithm::Aes);
    const char* block =
        "D0112P0AE00E0000B82679114F470F540165EDFBF7E250FCEA43F810D215F8D207E2E417C07156A27E8E31DA05F7425"
        "509593D03A457DC34";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tr31Unwrap(kbpk, block));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Tr31UnwrapD);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWithRatios(argc, argv,
                                       {{"BM_TdesBlockLibrary/repeats:5", "BM_TdesBlockBareEvp/repeats:5", 1.25}});
}
