#include "platform/ksl_crc32.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KSL_CRC32_X86 1
#endif

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// Slicing-by-16 tables: table[0] is the classic byte table, table[k]
// advances a byte that stands k places further back.
constexpr int kSlices = 16;

struct Crc32Tables {
  std::uint32_t table[kSlices][256];
  Crc32Tables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
      table[0][i] = c;
    }
    for (int k = 1; k < kSlices; ++k)
      for (int i = 0; i < 256; ++i) table[k][i] = (table[k - 1][i] >> 8) ^ table[0][table[k - 1][i] & 0xFF];
  }
};

const Crc32Tables& Tables() {
  static const Crc32Tables tables;
  return tables;
}

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // the build is little-endian (checked with the wire records)
}

// Advances the raw (not complemented) CRC state over n bytes.
std::uint32_t UpdateTables(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = Tables().table;
  while (n >= 16) {
    std::uint32_t w0 = Load32(p) ^ crc, w1 = Load32(p + 4), w2 = Load32(p + 8), w3 = Load32(p + 12);
    crc = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^
          t[11][w1 & 0xFF] ^ t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^
          t[7][w2 & 0xFF] ^ t[6][(w2 >> 8) & 0xFF] ^ t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^
          t[3][w3 & 0xFF] ^ t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^ t[0][w3 >> 24];
    p += 16;
    n -= 16;
  }
  while (n--) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return crc;
}

#ifdef KSL_CRC32_X86
// Folding with carry-less multiplication (the method of Intel's paper on
// CRC computation with PCLMULQDQ): four 128-bit lanes are folded 64 bytes at
// a time, joined into one lane, folded 16 bytes at a time, then reduced to
// 32 bits with a Barrett reduction. The constants are powers of x modulo the
// polynomial, in the reflected domain. n is at least 64 and a multiple of 16.
#define KSL_CLMUL __attribute__((target("pclmul,sse4.1")))

KSL_CLMUL inline __m128i Load128(const std::uint8_t* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x * key folded forward and added to the data that stands that far on.
KSL_CLMUL inline __m128i Fold(__m128i x, __m128i key, __m128i data) {
  __m128i lo = _mm_clmulepi64_si128(x, key, 0x00);
  __m128i hi = _mm_clmulepi64_si128(x, key, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, lo), data);
}

KSL_CLMUL std::uint32_t UpdateFolding(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};

  __m128i x1 = Load128(p), x2 = Load128(p + 16), x3 = Load128(p + 32), x4 = Load128(p + 48);
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
  p += 64;
  n -= 64;

  while (n >= 64) {
    x1 = Fold(x1, k, Load128(p));
    x2 = Fold(x2, k, Load128(p + 16));
    x3 = Fold(x3, k, Load128(p + 32));
    x4 = Fold(x4, k, Load128(p + 48));
    p += 64;
    n -= 64;
  }

  k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  x1 = Fold(x1, k, x2);
  x1 = Fold(x1, k, x3);
  x1 = Fold(x1, k, x4);
  while (n >= 16) {
    x1 = Fold(x1, k, Load128(p));
    p += 16;
    n -= 16;
  }

  // 128 bits to 64.
  __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x2);

  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  x2 = _mm_and_si128(x1, mask32);
  x2 = _mm_clmulepi64_si128(x2, k, 0x10);
  x2 = _mm_and_si128(x2, mask32);
  x2 = _mm_clmulepi64_si128(x2, k, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}
#endif

}  // namespace

bool CCrc32::HardwareAvailable() {
#ifdef KSL_CRC32_X86
  static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return available;
#else
  return false;
#endif
}

CCrc32::CCrc32(bool allowHardware) : hardware_(allowHardware && HardwareAvailable()) {}

std::uint32_t CCrc32::Compute(const void* bytes, std::size_t length) const {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t crc = 0xFFFFFFFFu;
#ifdef KSL_CRC32_X86
  if (hardware_ && length >= 64) {
    std::size_t bulk = length & ~static_cast<std::size_t>(15);
    crc = UpdateFolding(crc, p, bulk);
    p += bulk;
    length -= bulk;
  }
#endif
  return ~UpdateTables(crc, p, length);
}
