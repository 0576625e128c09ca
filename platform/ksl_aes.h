// AES (FIPS-197) with 128-, 192- and 256-bit keys, and its ECB mode over
// whole buffers as the wire codec and the lobby channel use it: the output
// is always one block longer than the whole blocks of the input (a partial
// last block is padded with zero bytes; a whole-block input gets one more
// block of 16 zero bytes).
//
// The portable path is table-driven; the tables are built once from the
// field arithmetic. Where the processor has the AES instructions they do
// the rounds, with the same key schedule.
#pragma once

#include <cstddef>
#include <cstdint>

class CAes {
 public:
  // allowHardware false keeps to the table-driven path (tests compare both).
  explicit CAes(bool allowHardware = true);
  virtual ~CAes() = default;

  // Key of 128, 192 or 256 bits (4, 6 or 8 words; 10, 12 or 14 rounds).
  // False for any other length or a null key; no key is set then.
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
  void CryptBlocks(bool encrypt, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;
  bool Crypt(bool encrypt, const std::uint8_t* input, std::size_t n, std::uint8_t* output,
             std::size_t* outLength) const;

  bool hardware_;
  int rounds_ = 0;  // 0 until a key is set
  // Round keys of the cipher and of the equivalent inverse cipher, as words
  // (first byte most significant) and as the bytes the instructions take.
  std::uint32_t encWords_[60] = {};
  std::uint32_t decWords_[60] = {};
  alignas(16) std::uint8_t encBytes_[15][16] = {};
  alignas(16) std::uint8_t decBytes_[15][16] = {};
};

// The one-step cipher call of the codec and the lobby channel. Acts only
// when flags hold KSL_CODEC_AES: sets the key, then with direction bit
// KSL_CODEC_ENCODE encrypts, with KSL_CODEC_DECODE decrypts, and answers 1;
// a null output only reports the length. Anything else answers 0 and leaves
// *outLength alone.
class CAesStage {
 public:
  virtual ~CAesStage() = default;
  int Process(const std::uint8_t* key, int keyBits, const std::uint8_t* input, std::size_t n, std::uint8_t* output,
              std::size_t* outLength, std::uint32_t flags) const;
};
