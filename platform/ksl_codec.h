// The packet codec: a laid-out message passes a compression stage (zlib)
// and a cipher stage (AES), and each stage wraps what it produces in a
// KslCodecEnvelope, also when it is switched off, so an encoded message
// always carries two envelopes: cipher envelope around (compression
// envelope around (message)). Decoding follows the flags found in each
// envelope; only the key comes from the local settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ksl_aes.h"
#include "platform/ksl_buffer.h"
#include "platform/ksl_codec_flags.h"
#include "platform/ksl_limits.h"

// Modes of CPacketCodec::Process.
constexpr int KSL_CODEC_MODE_ENCODE = 1;
constexpr int KSL_CODEC_MODE_DECODE = 2;

// The header of one stage's output (little-endian u32 words), followed by
// `encodedLength` bytes.
struct KslCodecEnvelope {
  std::uint32_t flags;          // the stage's flags without direction bit; 0 = not applied
  std::uint32_t inputLength;    // length of the stage's input
  std::uint32_t reserved[2];    // 0
  std::uint32_t encodedLength;  // length of the bytes that follow
};
static_assert(sizeof(KslCodecEnvelope) == 20, "codec envelope is 20 bytes on the wire");

// Compresses (KSL_CODEC_ENCODE) or decompresses (KSL_CODEC_DECODE) when the
// flags hold KSL_CODEC_ZLIB; answers 1 with a new block, else 0.
// Decompression gives at most `limit` bytes and answers 0 past it.
class CZlibStage {
 public:
  virtual ~CZlibStage() = default;
  int Process(const std::uint8_t* input, std::size_t n, std::unique_ptr<std::uint8_t[]>& out, std::size_t& outLength,
              std::uint32_t flags, std::size_t limit = KSL_DEFAULT_MESSAGE_LIMIT) const;
};

class CPacketCodec {
 public:
  // key: the cipher key (not copied; must outlive the codec). Cipher flags
  // are 0 or hold KSL_CODEC_AES; compression flags 0 or KSL_CODEC_ZLIB.
  CPacketCodec(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags, std::uint32_t compressionFlags);
  virtual ~CPacketCodec() = default;

  // Works in place. Mode 1 encodes (compression, then cipher), mode 2
  // decodes (cipher, then compression). Answers 1 when both stages
  // succeed; 0 otherwise and for any other mode.
  virtual int Process(CKslBuffer& buffer, int mode);
  virtual void SetParams(const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                         std::uint32_t compressionFlags);
  // One envelope each; answer 1 on success.
  virtual int CompressionStage(CKslBuffer& buffer, int mode);
  virtual int CipherStage(CKslBuffer& buffer, int mode);

  // The most a compression envelope may inflate to when decoding (the
  // message limit); an envelope that would give more fails the message.
  void SetOutputLimit(std::size_t limit) { outputLimit_ = limit; }
  std::size_t GetOutputLimit() const { return outputLimit_; }

 private:
  const std::uint8_t* key_ = nullptr;
  int keyBits_ = 0;
  std::uint32_t cipherFlags_ = 0;
  std::uint32_t compressionFlags_ = 0;
  std::size_t outputLimit_ = KSL_DEFAULT_MESSAGE_LIMIT;
  CZlibStage zlib_;
  CAesStage aes_;
};
