/*
 * Encrypts and decrypts 16-byte AES blocks with the processor's AES instructions or with
 * libcrypto, a choice the CAes constructor fixes for the life of the object. SetKey comes first:
 * it fills the round-key arrays or builds a LibCryptoKey, and sets rounds_, which is 0 while there
 * is no key. Encrypt and Decrypt share Crypt, which sends the whole blocks and then a padded last
 * one through CryptBlocks, where the two paths part. CAesStage wraps key setup and one such call,
 * steered by flag bits.
 */
#include "platform/ksl_aes.h"

#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <type_traits>

#include "platform/ksl_codec_flags.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KSL_AES_X86 1
#endif

// ---------------------------------------------------------------------------
// libcrypto's AES in ECB mode without padding, keyed once per direction.
// ---------------------------------------------------------------------------

class CAes::LibCryptoKey {
 public:
  LibCryptoKey() : enc_(EVP_CIPHER_CTX_new()), dec_(EVP_CIPHER_CTX_new()) {}
  ~LibCryptoKey() {
    EVP_CIPHER_CTX_free(enc_);
    EVP_CIPHER_CTX_free(dec_);
  }
  LibCryptoKey(const LibCryptoKey&) = delete;
  LibCryptoKey& operator=(const LibCryptoKey&) = delete;

  bool SetKey(const std::uint8_t* key, int bits) {
    const EVP_CIPHER* cipher = bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    return enc_ && dec_ && Init(enc_, cipher, key, 1) && Init(dec_, cipher, key, 0);
  }

  // Whole blocks; in may be out.
  bool Crypt(bool encrypt, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    EVP_CIPHER_CTX* ctx = encrypt ? enc_ : dec_;
    constexpr std::size_t kMaxChunk = (INT_MAX / 16) * 16;  // the length is an int
    std::size_t bytes = blocks * 16;
    while (bytes > 0) {
      const std::size_t chunk = bytes < kMaxChunk ? bytes : kMaxChunk;
      int written = 0;
      // With padding off and chunk a multiple of 16, libcrypto holds no bytes back, so the output
      // must be as long as the input. No partial block stays in the context, which can therefore
      // serve call after call without a final step.
      if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(chunk)) != 1 ||
          written != static_cast<int>(chunk))
        return false;
      in += chunk, out += chunk, bytes -= chunk;
    }
    return true;
  }

 private:
  static bool Init(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const std::uint8_t* key, int encrypt) {
    return EVP_CipherInit_ex(ctx, cipher, nullptr, key, nullptr, encrypt) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
  }

  EVP_CIPHER_CTX* enc_;
  EVP_CIPHER_CTX* dec_;
};

namespace {

// Doubles b in AES's field GF(2^8): 0x40 gives 0x80, while 0x80 overflows and gives 0x1B. The key
// schedule steps its round constant this way: 0x01, 0x02 and so on to 0x80, then 0x1B and 0x36.
std::uint8_t XTime(std::uint8_t b) { return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0)); }

// ---------------------------------------------------------------------------
// The processor's AES instructions: key schedule and rounds, eight blocks in
// flight.
// ---------------------------------------------------------------------------

#ifdef KSL_AES_X86
#define KSL_AESNI __attribute__((target("aes,sse2")))

// SubWord of a word held in memory order: the key-generation assist puts
// SubWord of its second word into its first.
KSL_AESNI std::uint32_t SubWordNi(std::uint32_t w) {
  const __m128i v = _mm_set_epi32(0, 0, static_cast<int>(w), 0);
  // The instruction takes its round constant as a compile-time immediate, so 0 is passed here and
  // ExpandKeyNi XORs the real one in afterwards.
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_aeskeygenassist_si128(v, 0)));
}

// The key expansion of FIPS-197 on words in memory order (the first byte
// lowest), then the round keys of the equivalent inverse cipher: the
// cipher's in reverse order, the inner ones through InvMixColumns.
KSL_AESNI void ExpandKeyNi(const std::uint8_t* key, int nk, int rounds, std::uint8_t (*enc)[16],
                           std::uint8_t (*dec)[16]) {
  std::uint32_t w[60];
  const int words = 4 * (rounds + 1);
  std::memcpy(w, key, 4 * static_cast<std::size_t>(nk));
  std::uint32_t rcon = 0x01;
  for (int i = nk; i < words; ++i) {
    std::uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      // 0x04030201 holds the bytes 1 2 3 4 and becomes 0x01040302, the bytes 2 3 4 1. The round
      // constant belongs to the first byte, so it goes into the lowest one.
      temp = SubWordNi((temp >> 8) | (temp << 24)) ^ rcon;  // RotWord moves the first byte last
      rcon = XTime(static_cast<std::uint8_t>(rcon));
    } else if (nk > 6 && i % nk == 4) {
      // A 256-bit key takes one more substitution halfway through each group of 8 words, at i =
      // 12, 20 and so on, without rotation or constant.
      temp = SubWordNi(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
  std::memcpy(enc, w, 4 * static_cast<std::size_t>(words));
  for (int r = 0; r <= rounds; ++r) {
    // For 10 rounds dec[0] is enc[10], dec[1] is enc[9] through InvMixColumns, and dec[10] is
    // enc[0] unchanged, the form the decryption instructions expect. The aligned loads and stores
    // rely on the alignas(16) of the two member arrays.
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(enc[rounds - r]));
    if (r != 0 && r != rounds) k = _mm_aesimc_si128(k);
    _mm_store_si128(reinterpret_cast<__m128i*>(dec[r]), k);
  }
}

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
  // Nineteen blocks make two passes of eight here and three single ones below. All eight are
  // loaded before the first is stored, so out may be the same buffer as in.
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
  // SetKey yields 10, 12 or 14 rounds, so the default case means 14. A count of 0 would land there
  // too, hence callers test rounds_ first.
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
  // Asked once per process. The functions marked KSL_AESNI contain instructions that other
  // processors cannot execute, so they may be called only when this is true.
  static const bool available = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
  return available;
#else
  return false;
#endif
}

CAes::CAes(bool allowHardware) : hardware_(allowHardware && HardwareAvailable()) {}

CAes::~CAes() = default;

bool CAes::SetKey(const std::uint8_t* key, int bits) {
  if (!key || (bits != 128 && bits != 192 && bits != 256)) return false;
  const int nk = bits / 32;
  const int rounds = nk + 6;
#ifdef KSL_AES_X86
  if (hardware_) {
    ExpandKeyNi(key, nk, rounds, encBytes_, decBytes_);
    rounds_ = rounds;
    return true;
  }
#endif
  std::lock_guard<std::mutex> guard(softLock_);
  // The new contexts are keyed before they replace the old ones. If libcrypto refuses, the earlier
  // key is dropped as well and rounds_ returns to 0, so later calls cannot go on with a stale key.
  auto soft = std::make_unique<LibCryptoKey>();
  if (!soft->SetKey(key, bits)) {
    soft_.reset();
    rounds_ = 0;
    return false;
  }
  soft_ = std::move(soft);
  rounds_ = rounds;
  return true;
}

bool CAes::CryptBlocks(bool encrypt, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
#ifdef KSL_AES_X86
  // No lock here: the rounds only read the stored round keys, so several threads can share one
  // object as long as none of them calls SetKey.
  if (hardware_) {
    if (encrypt)
      CryptBlocksNi<true>(rounds_, encBytes_, in, out, blocks);
    else
      CryptBlocksNi<false>(rounds_, decBytes_, in, out, blocks);
    return true;
  }
#endif
  std::lock_guard<std::mutex> guard(softLock_);
  return soft_ && soft_->Crypt(encrypt, in, out, blocks);
}

void CAes::EncryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const {
  if (rounds_) CryptBlocks(true, in, out, 1);
}

void CAes::DecryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const {
  if (rounds_) CryptBlocks(false, in, out, 1);
}

bool CAes::Crypt(bool encrypt, const std::uint8_t* input, std::size_t n, std::uint8_t* output,
                 std::size_t* outLength) const {
  // The length is set before anything can fail, so a caller can ask with a null output, allocate
  // and call again. For n = 40 it is 48: two whole blocks, then the last 8 bytes with 8 zeros. For
  // n = 0 it is 16.
  if (outLength) *outLength = OutputLength(n);
  if (!output) return true;
  if (!rounds_) return false;
  std::size_t whole = n / 16;
  if (!CryptBlocks(encrypt, input, output, whole)) return false;
  // The last block: the partial rest padded with zero bytes, or a whole
  // block of zeros. Decrypting a block of zeros makes no sense, so a
  // whole-block input leaves 16 zero bytes there instead.
  std::uint8_t last[16] = {};
  std::size_t rest = n % 16;
  std::uint8_t* tail = output + whole * 16;
  // In place, tail is also where the rest of the input lies. The call above wrote only the whole
  // blocks, so these bytes are still intact when they are copied.
  if (rest) std::memcpy(last, input + whole * 16, rest);
  if (encrypt || rest) return CryptBlocks(encrypt, last, tail, 1);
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
  // The key is set up anew in each call, even for a length query, so a key that SetKey refuses
  // already fails there, before the caller allocates.
  if (!aes.SetKey(key, keyBits)) return 0;
  return (encrypt ? aes.Encrypt(input, n, output, outLength) : aes.Decrypt(input, n, output, outLength)) ? 1 : 0;
}
