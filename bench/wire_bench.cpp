// The per-frame costs of the wire protocol on 4000-byte segments: our CRC-32
// against zlib's and our AES-128 ECB against OpenSSL's, both paths of ours
// (processor instructions where present; tables for the CRC and libcrypto
// for AES otherwise). Each of ours is checked against the reference before
// it is timed. After the run the speed of ours relative to the reference is
// printed, from the fastest repetition of each side.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/ksl_aes.h"
#include "platform/ksl_crc32.h"

namespace {

constexpr std::size_t kSegment = 4000;

std::vector<std::uint8_t> Segment() {
  std::vector<std::uint8_t> b(kSegment);
  std::uint32_t x = 12345;
  for (auto& byte : b) byte = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  return b;
}

const std::uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSegment));
}

void BM_Crc32_Ours(benchmark::State& state) {
  auto data = Segment();
  CCrc32 crc(state.range(0) != 0);
  if (crc.Compute(data.data(), data.size()) != crc32(0, data.data(), static_cast<uInt>(data.size()))) {
    state.SkipWithError("the CRC differs from zlib's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(crc.Compute(data.data(), data.size()));
  Bytes(state);
}
BENCHMARK(BM_Crc32_Ours)->ArgName("hardware")->Arg(1)->Arg(0);

void BM_Crc32_Zlib(benchmark::State& state) {
  auto data = Segment();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
  Bytes(state);
}
BENCHMARK(BM_Crc32_Zlib);

// The reference: OpenSSL's AES-128 ECB of whole blocks.
std::vector<std::uint8_t> OpenSslEcbOnce(const std::vector<std::uint8_t>& data, bool encrypt) {
  std::vector<std::uint8_t> out(data.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr, encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int length = 0;
  EVP_CipherUpdate(ctx, out.data(), &length, data.data(), static_cast<int>(data.size()));
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

void OursEcb(benchmark::State& state, bool encrypt) {
  auto data = Segment();
  std::vector<std::uint8_t> out(CAes::OutputLength(kSegment));
  CAes aes(state.range(0) != 0);
  aes.SetKey(kKey, 128);
  std::size_t length = 0;
  // The segment is whole blocks: our output begins with the reference's.
  if (encrypt ? !aes.Encrypt(data.data(), data.size(), out.data(), &length)
              : !aes.Decrypt(data.data(), data.size(), out.data(), &length)) {
    state.SkipWithError("no output");
    return;
  }
  if (std::vector<std::uint8_t>(out.begin(), out.begin() + kSegment) != OpenSslEcbOnce(data, encrypt)) {
    state.SkipWithError("the output differs from OpenSSL's");
    return;
  }
  for (auto _ : state) {
    if (encrypt)
      aes.Encrypt(data.data(), data.size(), out.data(), &length);
    else
      aes.Decrypt(data.data(), data.size(), out.data(), &length);
    benchmark::DoNotOptimize(out.data());
  }
  Bytes(state);
}
void BM_Aes128EcbEncrypt_Ours(benchmark::State& state) { OursEcb(state, true); }
void BM_Aes128EcbDecrypt_Ours(benchmark::State& state) { OursEcb(state, false); }
BENCHMARK(BM_Aes128EcbEncrypt_Ours)->ArgName("hardware")->Arg(1)->Arg(0);
BENCHMARK(BM_Aes128EcbDecrypt_Ours)->ArgName("hardware")->Arg(1)->Arg(0);

// The same work as ours: an encrypted segment ends with the zero block
// that pads it, so the reference encrypts that block too (in the same call,
// its fastest form); a decrypted one ends with 16 zero bytes, no work.
void OpenSslEcb(benchmark::State& state, bool encrypt) {
  auto data = Segment();
  if (encrypt) data.resize(kSegment + 16, 0);
  std::vector<std::uint8_t> out(kSegment + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr, encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int length = 0;
  for (auto _ : state) {
    EVP_CipherUpdate(ctx, out.data(), &length, data.data(), static_cast<int>(data.size()));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  Bytes(state);
}
void BM_Aes128EcbEncrypt_OpenSsl(benchmark::State& state) { OpenSslEcb(state, true); }
void BM_Aes128EcbDecrypt_OpenSsl(benchmark::State& state) { OpenSslEcb(state, false); }
BENCHMARK(BM_Aes128EcbEncrypt_OpenSsl);
BENCHMARK(BM_Aes128EcbDecrypt_OpenSsl);

// Prints as usual and keeps each benchmark's least time per iteration over
// its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto [at, added] = times_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      if (!added) at->second = std::min(at->second, run.GetAdjustedRealTime());
    }
  }
  void PrintRatio(const char* what, const std::string& ours, const std::string& theirs) const {
    auto a = times_.find(ours), b = times_.find(theirs);
    if (a == times_.end() || b == times_.end() || a->second <= 0) return;
    std::printf("%-42s %.2f x the speed of %s\n", what, b->second / a->second, theirs.c_str());
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOn 4000-byte segments (processor instructions: CRC %s, AES %s):\n",
              CCrc32::HardwareAvailable() ? "yes" : "no", CAes::HardwareAvailable() ? "yes" : "no");
  reporter.PrintRatio("CRC-32", "BM_Crc32_Ours/hardware:1", "BM_Crc32_Zlib");
  reporter.PrintRatio("CRC-32, tables only", "BM_Crc32_Ours/hardware:0", "BM_Crc32_Zlib");
  reporter.PrintRatio("AES-128 ECB encrypt", "BM_Aes128EcbEncrypt_Ours/hardware:1", "BM_Aes128EcbEncrypt_OpenSsl");
  reporter.PrintRatio("AES-128 ECB decrypt", "BM_Aes128EcbDecrypt_Ours/hardware:1", "BM_Aes128EcbDecrypt_OpenSsl");
  reporter.PrintRatio("AES-128 ECB encrypt, libcrypto path", "BM_Aes128EcbEncrypt_Ours/hardware:0",
                      "BM_Aes128EcbEncrypt_OpenSsl");
  reporter.PrintRatio("AES-128 ECB decrypt, libcrypto path", "BM_Aes128EcbDecrypt_Ours/hardware:0",
                      "BM_Aes128EcbDecrypt_OpenSsl");
  benchmark::Shutdown();
  return 0;
}
