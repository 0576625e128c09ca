#include "platform/ksl_aes.h"

#include <cstring>
#include <type_traits>

#include "platform/ksl_codec_flags.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KSL_AES_X86 1
#endif

namespace {

// ---------------------------------------------------------------------------
// Tables, built once from GF(2^8) arithmetic modulo x^8 + x^4 + x^3 + x + 1.
// ---------------------------------------------------------------------------

std::uint8_t XTime(std::uint8_t b) { return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0)); }

std::uint32_t RotateRight(std::uint32_t w, int n) { return (w >> n) | (w << (32 - n)); }

struct AesTables {
  std::uint8_t sbox[256];
  std::uint8_t inverseSbox[256];
  std::uint32_t te[4][256];  // SubBytes + MixColumns of one byte, per row
  std::uint32_t td[4][256];  // InvSubBytes + InvMixColumns of one byte, per row

  AesTables() {
    // Powers of the generator 3 and their logarithms.
    std::uint8_t antilog[256];
    std::uint8_t log[256] = {};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
      antilog[i] = p;
      log[p] = static_cast<std::uint8_t>(i);
      p = static_cast<std::uint8_t>(p ^ XTime(p));
    }
    antilog[255] = antilog[0];
    auto multiply = [&](std::uint8_t a, std::uint8_t b) -> std::uint8_t {
      if (!a || !b) return 0;
      return antilog[(log[a] + log[b]) % 255];
    };

    for (int x = 0; x < 256; ++x) {
      std::uint8_t inv = x ? antilog[255 - log[x]] : 0;
      // The affine map: b ^ rotl(b,1) ^ rotl(b,2) ^ rotl(b,3) ^ rotl(b,4) ^ 0x63.
      std::uint8_t s = inv;
      std::uint8_t r = inv;
      for (int i = 0; i < 4; ++i) {
        r = static_cast<std::uint8_t>((r << 1) | (r >> 7));
        s ^= r;
      }
      s ^= 0x63;
      sbox[x] = s;
      inverseSbox[s] = static_cast<std::uint8_t>(x);
    }

    for (int x = 0; x < 256; ++x) {
      std::uint8_t s = sbox[x];
      std::uint32_t e = (std::uint32_t{multiply(s, 2)} << 24) | (std::uint32_t{s} << 16) | (std::uint32_t{s} << 8) |
                        multiply(s, 3);
      std::uint8_t v = inverseSbox[x];
      std::uint32_t d = (std::uint32_t{multiply(v, 14)} << 24) | (std::uint32_t{multiply(v, 9)} << 16) |
                        (std::uint32_t{multiply(v, 13)} << 8) | multiply(v, 11);
      for (int row = 0; row < 4; ++row) {
        te[row][x] = row ? RotateRight(e, 8 * row) : e;
        td[row][x] = row ? RotateRight(d, 8 * row) : d;
      }
    }
  }
};

const AesTables& Tables() {
  static const AesTables tables;
  return tables;
}

std::uint32_t LoadBig(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void StoreBig(std::uint8_t* p, std::uint32_t w) {
  p[0] = static_cast<std::uint8_t>(w >> 24);
  p[1] = static_cast<std::uint8_t>(w >> 16);
  p[2] = static_cast<std::uint8_t>(w >> 8);
  p[3] = static_cast<std::uint8_t>(w);
}

std::uint32_t SubWord(std::uint32_t w) {
  const std::uint8_t* s = Tables().sbox;
  return (std::uint32_t{s[w >> 24]} << 24) | (std::uint32_t{s[(w >> 16) & 0xFF]} << 16) |
         (std::uint32_t{s[(w >> 8) & 0xFF]} << 8) | s[w & 0xFF];
}

// InvMixColumns of one column: the decryption table of the byte whose
// S-box value is the byte undoes the S-box.
std::uint32_t InverseMixColumn(std::uint32_t w) {
  const AesTables& t = Tables();
  return t.td[0][t.sbox[w >> 24]] ^ t.td[1][t.sbox[(w >> 16) & 0xFF]] ^ t.td[2][t.sbox[(w >> 8) & 0xFF]] ^
         t.td[3][t.sbox[w & 0xFF]];
}

// ---------------------------------------------------------------------------
// Portable rounds.
// ---------------------------------------------------------------------------

void EncryptTable(const std::uint32_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
  const AesTables& t = Tables();
  std::uint32_t s0 = LoadBig(in) ^ rk[0], s1 = LoadBig(in + 4) ^ rk[1];
  std::uint32_t s2 = LoadBig(in + 8) ^ rk[2], s3 = LoadBig(in + 12) ^ rk[3];
  for (int r = 1; r < rounds; ++r) {
    rk += 4;
    std::uint32_t t0 = t.te[0][s0 >> 24] ^ t.te[1][(s1 >> 16) & 0xFF] ^ t.te[2][(s2 >> 8) & 0xFF] ^ t.te[3][s3 & 0xFF] ^ rk[0];
    std::uint32_t t1 = t.te[0][s1 >> 24] ^ t.te[1][(s2 >> 16) & 0xFF] ^ t.te[2][(s3 >> 8) & 0xFF] ^ t.te[3][s0 & 0xFF] ^ rk[1];
    std::uint32_t t2 = t.te[0][s2 >> 24] ^ t.te[1][(s3 >> 16) & 0xFF] ^ t.te[2][(s0 >> 8) & 0xFF] ^ t.te[3][s1 & 0xFF] ^ rk[2];
    std::uint32_t t3 = t.te[0][s3 >> 24] ^ t.te[1][(s0 >> 16) & 0xFF] ^ t.te[2][(s1 >> 8) & 0xFF] ^ t.te[3][s2 & 0xFF] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const std::uint8_t* s = t.sbox;
  auto last = [s](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (std::uint32_t{s[a >> 24]} << 24) | (std::uint32_t{s[(b >> 16) & 0xFF]} << 16) |
           (std::uint32_t{s[(c >> 8) & 0xFF]} << 8) | s[d & 0xFF];
  };
  StoreBig(out, last(s0, s1, s2, s3) ^ rk[0]);
  StoreBig(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
  StoreBig(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
  StoreBig(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void DecryptTable(const std::uint32_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
  const AesTables& t = Tables();
  std::uint32_t s0 = LoadBig(in) ^ rk[0], s1 = LoadBig(in + 4) ^ rk[1];
  std::uint32_t s2 = LoadBig(in + 8) ^ rk[2], s3 = LoadBig(in + 12) ^ rk[3];
  for (int r = 1; r < rounds; ++r) {
    rk += 4;
    std::uint32_t t0 = t.td[0][s0 >> 24] ^ t.td[1][(s3 >> 16) & 0xFF] ^ t.td[2][(s2 >> 8) & 0xFF] ^ t.td[3][s1 & 0xFF] ^ rk[0];
    std::uint32_t t1 = t.td[0][s1 >> 24] ^ t.td[1][(s0 >> 16) & 0xFF] ^ t.td[2][(s3 >> 8) & 0xFF] ^ t.td[3][s2 & 0xFF] ^ rk[1];
    std::uint32_t t2 = t.td[0][s2 >> 24] ^ t.td[1][(s1 >> 16) & 0xFF] ^ t.td[2][(s0 >> 8) & 0xFF] ^ t.td[3][s3 & 0xFF] ^ rk[2];
    std::uint32_t t3 = t.td[0][s3 >> 24] ^ t.td[1][(s2 >> 16) & 0xFF] ^ t.td[2][(s1 >> 8) & 0xFF] ^ t.td[3][s0 & 0xFF] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const std::uint8_t* s = t.inverseSbox;
  auto last = [s](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (std::uint32_t{s[a >> 24]} << 24) | (std::uint32_t{s[(b >> 16) & 0xFF]} << 16) |
           (std::uint32_t{s[(c >> 8) & 0xFF]} << 8) | s[d & 0xFF];
  };
  StoreBig(out, last(s0, s3, s2, s1) ^ rk[0]);
  StoreBig(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
  StoreBig(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
  StoreBig(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

// ---------------------------------------------------------------------------
// Rounds with the processor's AES instructions, eight blocks in flight.
// ---------------------------------------------------------------------------

#ifdef KSL_AES_X86
#define KSL_AESNI __attribute__((target("aes,sse2")))

KSL_AESNI inline __m128i Round(__m128i b, __m128i k, std::true_type) { return _mm_aesenc_si128(b, k); }
KSL_AESNI inline __m128i Round(__m128i b, __m128i k, std::false_type) { return _mm_aesdec_si128(b, k); }
KSL_AESNI inline __m128i LastRound(__m128i b, __m128i k, std::true_type) { return _mm_aesenclast_si128(b, k); }
KSL_AESNI inline __m128i LastRound(__m128i b, __m128i k, std::false_type) { return _mm_aesdeclast_si128(b, k); }

// The round count and direction are template arguments so that the rounds
// unroll and the round keys stay in registers.
template <int Rounds, bool Encrypt>
KSL_AESNI void CryptBlocksNi(const std::uint8_t (*keys)[16], const std::uint8_t* in, std::uint8_t* out,
                             std::size_t blocks) {
  using Direction = std::integral_constant<bool, Encrypt>;
  __m128i rk[Rounds + 1];
  for (int r = 0; r <= Rounds; ++r) rk[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(keys[r]));
  auto* src = reinterpret_cast<const __m128i*>(in);
  auto* dst = reinterpret_cast<__m128i*>(out);

  constexpr std::size_t kLanes = 8;  // blocks in flight, to hide the instructions' latency
  for (; blocks >= kLanes; blocks -= kLanes, src += kLanes, dst += kLanes) {
    __m128i b[kLanes];
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLanes; ++i) b[i] = _mm_xor_si128(_mm_loadu_si128(src + i), rk[0]);
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
      for (std::size_t i = 0; i < kLanes; ++i) b[i] = Round(b[i], rk[r], Direction());
    }
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLanes; ++i) _mm_storeu_si128(dst + i, LastRound(b[i], rk[Rounds], Direction()));
  }
  for (; blocks > 0; --blocks, ++src, ++dst) {
    __m128i b = _mm_xor_si128(_mm_loadu_si128(src), rk[0]);
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) b = Round(b, rk[r], Direction());
    _mm_storeu_si128(dst, LastRound(b, rk[Rounds], Direction()));
  }
}

template <bool Encrypt>
void CryptBlocksNi(int rounds, const std::uint8_t (*keys)[16], const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
  switch (rounds) {
    case 10: return CryptBlocksNi<10, Encrypt>(keys, in, out, blocks);
    case 12: return CryptBlocksNi<12, Encrypt>(keys, in, out, blocks);
    default: return CryptBlocksNi<14, Encrypt>(keys, in, out, blocks);
  }
}
#endif

}  // namespace

bool CAes::HardwareAvailable() {
#ifdef KSL_AES_X86
  static const bool available = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
  return available;
#else
  return false;
#endif
}

CAes::CAes(bool allowHardware) : hardware_(allowHardware && HardwareAvailable()) {}

bool CAes::SetKey(const std::uint8_t* key, int bits) {
  if (!key || (bits != 128 && bits != 192 && bits != 256)) return false;
  const int nk = (bits + 31) / 32;
  const int rounds = nk + 6;
  const int words = 4 * (rounds + 1);

  // Key expansion of FIPS-197.
  std::uint32_t* w = encWords_;
  for (int i = 0; i < nk; ++i) w[i] = LoadBig(key + 4 * i);
  std::uint32_t rcon = 0x01;
  for (int i = nk; i < words; ++i) {
    std::uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
      rcon = XTime(static_cast<std::uint8_t>(rcon));
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }

  // The equivalent inverse cipher takes the round keys in reverse order,
  // the inner ones passed through InvMixColumns.
  for (int r = 0; r <= rounds; ++r)
    for (int c = 0; c < 4; ++c) {
      std::uint32_t k = encWords_[4 * (rounds - r) + c];
      decWords_[4 * r + c] = (r == 0 || r == rounds) ? k : InverseMixColumn(k);
    }
  for (int r = 0; r <= rounds; ++r)
    for (int c = 0; c < 4; ++c) {
      StoreBig(encBytes_[r] + 4 * c, encWords_[4 * r + c]);
      StoreBig(decBytes_[r] + 4 * c, decWords_[4 * r + c]);
    }
  rounds_ = rounds;
  return true;
}

void CAes::CryptBlocks(bool encrypt, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
#ifdef KSL_AES_X86
  if (hardware_) {
    if (encrypt)
      CryptBlocksNi<true>(rounds_, encBytes_, in, out, blocks);
    else
      CryptBlocksNi<false>(rounds_, decBytes_, in, out, blocks);
    return;
  }
#endif
  for (std::size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    if (encrypt)
      EncryptTable(encWords_, rounds_, in, out);
    else
      DecryptTable(decWords_, rounds_, in, out);
  }
}

void CAes::EncryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const { CryptBlocks(true, in, out, 1); }

void CAes::DecryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const { CryptBlocks(false, in, out, 1); }

bool CAes::Crypt(bool encrypt, const std::uint8_t* input, std::size_t n, std::uint8_t* output,
                 std::size_t* outLength) const {
  if (outLength) *outLength = OutputLength(n);
  if (!output) return true;
  if (!rounds_) return false;
  std::size_t whole = n / 16;
  CryptBlocks(encrypt, input, output, whole);
  // The last block: the partial rest padded with zero bytes, or a whole
  // block of zeros. Decrypting a block of zeros makes no sense, so a
  // whole-block input leaves 16 zero bytes there instead.
  std::uint8_t last[16] = {};
  std::size_t rest = n % 16;
  std::uint8_t* tail = output + whole * 16;
  if (rest) std::memcpy(last, input + whole * 16, rest);
  if (encrypt || rest)
    CryptBlocks(encrypt, last, tail, 1);
  else
    std::memset(tail, 0, 16);
  return true;
}

bool CAes::Encrypt(const std::uint8_t* input, std::size_t n, std::uint8_t* output, std::size_t* outLength) const {
  return Crypt(true, input, n, output, outLength);
}

bool CAes::Decrypt(const std::uint8_t* input, std::size_t n, std::uint8_t* output, std::size_t* outLength) const {
  return Crypt(false, input, n, output, outLength);
}

int CAesStage::Process(const std::uint8_t* key, int keyBits, const std::uint8_t* input, std::size_t n,
                       std::uint8_t* output, std::size_t* outLength, std::uint32_t flags) const {
  if (!(flags & KSL_CODEC_AES)) return 0;
  bool encrypt = (flags & KSL_CODEC_ENCODE) != 0;
  if (!encrypt && !(flags & KSL_CODEC_DECODE)) return 0;
  CAes aes;
  if (!aes.SetKey(key, keyBits)) return 0;
  return (encrypt ? aes.Encrypt(input, n, output, outLength) : aes.Decrypt(input, n, output, outLength)) ? 1 : 0;
}
