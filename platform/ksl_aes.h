// AES (FIPS-197) with 128-, 192- and 256-bit keys, and its ECB mode over
// whole buffers as the wire codec and the lobby channel use it: the output
// is always one block longer than the whole blocks of the input (a partial
// last block is padded with zero bytes; a whole-block input gets one more
// block of 16 zero bytes).
//
// Where the processor has the AES instructions they do the rounds and the
// key schedule. Elsewhere libcrypto's AES does the work (it picks its own
// implementation for the processor, without key- or data-dependent table
// lookups where it can). Both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class CAes {
 public:
  // allowHardware false keeps to libcrypto (tests compare both paths).
  explicit CAes(bool allowHardware = true);
  virtual ~CAes();
  CAes(const CAes&) = delete;
  CAes& operator=(const CAes&) = delete;

  // Key of 128, 192 or 256 bits (4, 6 or 8 words; 10, 12 or 14 rounds).
  // False for any other length or a null key, or when libcrypto cannot take
  // it; no key is set then.
  virtual bool SetKey(const std::uint8_t* key, int bits);
  virtual void EncryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const;
  virtual void DecryptBlock(const std::uint8_t in[16], std::uint8_t out[16]) const;

  // ECB over n bytes into output (at least OutputLength(n) bytes, may be the
  // input itself). *outLength is always set to OutputLength(n), also when
  // output is null (a length query). False when no key is set.
  bool Encrypt(const std::uint8_t* input, std::size_t n, std::uint8_t* output, std::size_t* outLength) const;
  // The inverse: whole blocks are decrypted, a partial trailing block is
  // completed with zero bytes first; when n is a whole number of blocks the
  // last 16 bytes of the output are zero.
  bool Decrypt(const std::uint8_t* input, std::size_t n, std::uint8_t* output, std::size_t* outLength) const;

  // n rounded down to a multiple of 16, plus 16.
  static std::size_t OutputLength(std::size_t n) { return n / 16 * 16 + 16; }

  int Rounds() const { return rounds_; }
  bool UsesHardware() const { return hardware_; }
  static bool HardwareAvailable();

 private:
  class LibCryptoKey;  // libcrypto's keyed contexts, one per direction

  bool CryptBlocks(bool encrypt, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;
  bool Crypt(bool encrypt, const std::uint8_t* input, std::size_t n, std::uint8_t* output,
             std::size_t* outLength) const;

  bool hardware_;
  int rounds_ = 0;  // 0 until a key is set
  // The round keys of the cipher and of the equivalent inverse cipher as the
  // instructions take them (hardware path).
  alignas(16) std::uint8_t encBytes_[15][16] = {};
  alignas(16) std::uint8_t decBytes_[15][16] = {};
  // The libcrypto path. Its contexts change as they work, so calls through
  // one object take turns.
  std::unique_ptr<LibCryptoKey> soft_;
  mutable std::mutex softLock_;
};

class CAesStage {
 public:
  virtual ~CAesStage() = default;
  int Process(const std::uint8_t* key, int keyBits, const std::uint8_t* input, std::size_t n, std::uint8_t* output,
              std::size_t* outLength, std::uint32_t flags) const;
};
